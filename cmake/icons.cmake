# The icons cut from a program's own picture, and the launcher's drawn rings, for the
# desktop's icon theme and the page's web app manifests alike: both are made by
# ImageMagick's convert (BALLSIM_CONVERT) at the sizes their callers ask for.

# The lines of the pictures are one pixel wide: scaled down as they are they fade to a
# grey haze at 16 px. Before scaling, each line is widened to about this many icon
# pixels, in tenths (a dilation by a disk of radius (width x side / size - 1) / 2).
set(BALLSIM_ICON_LINE_TENTHS 15)

# ballsim_icon_command(OUT FRAME CROP SIZE ICON): the command that cuts picture FRAME by
# CROP (WxH+X+Y) into the square icon ICON of SIZE x SIZE pixels.
function(ballsim_icon_command out frame crop size icon)
  if(NOT crop MATCHES "^([0-9]+)x([0-9]+)\\+[0-9]+\\+[0-9]+$")
    message(FATAL_ERROR "the crop of ${icon} is not WxH+X+Y: ${crop}")
  endif()
  set(side ${CMAKE_MATCH_1})
  if(CMAKE_MATCH_2 GREATER side)
    set(side ${CMAKE_MATCH_2})
  endif()
  math(EXPR radius "(${BALLSIM_ICON_LINE_TENTHS} * ${side} - 10 * ${size}) / (2 * ${size})") # tenths
  set(widen "")
  if(radius GREATER_EQUAL 10) # a disk under one pixel is the pixel itself
    math(EXPR whole "${radius} / 10")
    math(EXPR tenth "${radius} % 10")
    set(widen -morphology Dilate Disk:${whole}.${tenth})
  endif()
  set(${out} COMMAND ${BALLSIM_CONVERT} ${frame} -crop ${crop} +repage -background black -gravity center
      -extent ${side}x${side} ${widen} -resize ${size}x${size} -strip -define png:exclude-chunks=date,time ${icon}
      PARENT_SCOPE)
endfunction()

# ballsim_rings_command(OUT SIZE ICON): the command that draws the launcher's icon ICON of
# SIZE x SIZE pixels: three rings in the programs' colours, their strokes as wide as the
# programs' widened lines, so that 16 px still shows three rings.
function(ballsim_rings_command out size icon)
  set(rings -fill none -stroke "#FFFFFF" -draw "circle 96,104 96,40" -stroke "#FF5555" -draw "circle 176,96 176,44"
            -stroke "#55FFFF" -draw "circle 148,188 148,148")
  math(EXPR stroke "${BALLSIM_ICON_LINE_TENTHS} * 256 / (10 * ${size})") # drawn at 256 px, then scaled
  if(stroke LESS 3)
    set(stroke 3)
  endif()
  set(${out} COMMAND ${BALLSIM_CONVERT} -size 256x256 xc:black -strokewidth ${stroke} ${rings} -resize ${size}x${size}
      -strip -define png:exclude-chunks=date,time ${icon} PARENT_SCOPE)
endfunction()
