# The site as an app that works with no network after one visit: a web app manifest for
# the index and one for each program's web page, their icons cut from the programs' own
# pictures as the desktop's are (cmake/icons.cmake), and a service worker that keeps every
# file of the site. Included by device/web/CMakeLists.txt, whose site and stills it uses.
include(${PROJECT_SOURCE_DIR}/cmake/icons.cmake)
find_program(BALLSIM_CONVERT convert REQUIRED DOC "ImageMagick's convert, which cuts and scales the icons")
set(manifest_icon_sizes 192 512)

# Text for a JSON string.
function(ballsim_json out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# ballsim_manifest(ID NAME SHORT DESCRIPTION START [PROGRAM]): ID.webmanifest, which
# installs the app that opens at page START, and the commands of its icons icons/ID-SIZE.png:
# cut from PROGRAM's still, or the launcher's rings without one.
set(site_icons "")
function(ballsim_manifest id name short description start)
  set(icons_json "")
  set(commands "")
  set(outputs "")
  foreach(size IN LISTS manifest_icon_sizes)
    set(icon ${site}/icons/${id}-${size}.png)
    if(ARGN)
      ballsim_icon_command(command ${site}/${ARGN}.png ${${ARGN}_crop} ${size} ${icon})
    else()
      ballsim_rings_command(command ${size} ${icon})
    endif()
    list(APPEND commands ${command})
    list(APPEND outputs ${icon})
    if(icons_json)
      string(APPEND icons_json ",\n")
    endif()
    string(APPEND icons_json "    { \"src\": \"icons/${id}-${size}.png\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\" }")
  endforeach()
  set(${id}_icon_outputs ${outputs} PARENT_SCOPE)
  set(${id}_icon_commands ${commands} PARENT_SCOPE)
  ballsim_json(name "${name}")
  ballsim_json(description "${description}")
  file(CONFIGURE OUTPUT ${site}/${id}.webmanifest @ONLY CONTENT [=[
{
  "id": "@start@",
  "name": "@name@",
  "short_name": "@short@",
  "description": "@description@",
  "start_url": "@start@",
  "scope": "./",
  "display": "standalone",
  "background_color": "#111111",
  "theme_color": "#000000",
  "icons": [
@icons_json@
  ]
}
]=])
endfunction()

foreach(name IN LISTS BALLSIM_PROGRAMS)
  ballsim_manifest(${name} "${name} · ballsim" ${name} "${${name}_comment}." ${name}.html ${name})
  add_custom_command(OUTPUT ${${name}_icon_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/icons ${${name}_icon_commands}
    DEPENDS ${site}/${name}.png ${PROJECT_SOURCE_DIR}/data/programs.cmake ${PROJECT_SOURCE_DIR}/cmake/icons.cmake
    COMMENT "The web page's icons of ${name}" VERBATIM)
  list(APPEND site_icons ${${name}_icon_outputs})
endforeach()
ballsim_manifest(index ballsim ballsim "${ballsim_comment}." index.html)
add_custom_command(OUTPUT ${index_icon_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/icons ${index_icon_commands}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/icons.cmake
  COMMENT "The web page's icons of the index" VERBATIM)
list(APPEND site_icons ${index_icon_outputs})
add_custom_target(site_icons ALL DEPENDS ${site_icons})
add_dependencies(site_icons site)

configure_file(site/offline.js ${site}/offline.js COPYONLY)

# The worker, written after everything else of the site, at every build: its list of
# files and its version (a digest of their contents) are those of the site as built.
add_custom_target(site_worker ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/site/sw.js.in
          -P ${CMAKE_CURRENT_SOURCE_DIR}/precache.cmake
  COMMENT "The service worker's list of the site's files" VERBATIM)
add_dependencies(site_worker ${BALLSIM_PROGRAMS})
# After every other target of this folder, whatever it adds to the site: they are known
# once the folder has been read to its end.
function(ballsim_worker_after_all)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  list(REMOVE_ITEM targets site_worker)
  add_dependencies(site_worker ${targets})
endfunction()
cmake_language(DEFER CALL ballsim_worker_after_all)
