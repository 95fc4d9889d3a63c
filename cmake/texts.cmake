# The texts made from data/programs.cmake and data/keys.txt: each windowed program's
# --help and the ballsim(7) manual page, so that the two cannot drift apart. None is
# wrapped here: the program wraps its --help for the terminal and F1's list for the
# window (device/common/text_wrap), and groff fills the manual page.
#   ballsim_help_text(OUT NAME)  : the --help of program NAME, before wrapping: a line
#                                  a paragraph, a key and its effect a "KEY<tab>EFFECT" line
#   ballsim_overlay_text(OUT NAME) : the keys the window's F1 shows for NAME: a line
#                                  "# HEADING" opens a section, then "KEY<tab>EFFECT" lines
#   ballsim_c_string(OUT TEXT)   : TEXT as a C++ string literal of lines, each ended by a newline
#   ballsim_c_line(OUT TEXT)     : TEXT, one line, as a C++ string literal without a newline
#   ballsim_roff(OUT TEXT)       : TEXT as a line of a man page
#   ballsim_man_keys(OUT WHO)    : the lines of keys.txt that are not a program's own
#                                  (WHO "window" or "option"), or all program keys
#                                  (WHO "programs"), as man page paragraphs

# BALLSIM_PROGRAMS, the one list of the programs, and each program's facts.
include(${PROJECT_SOURCE_DIR}/data/programs.cmake)

# keys.txt as three parallel lists: who, key, effect.
set(_keys_file ${PROJECT_SOURCE_DIR}/data/keys.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_keys_file})
file(READ ${_keys_file} _keys_text)
if(_keys_text MATCHES "[;\\\t]")
  message(FATAL_ERROR "${_keys_file}: no semicolons, no backslashes and no tabs, please")
endif()
string(REPLACE "\n" ";" _keys_lines "${_keys_text}")
set(BALLSIM_KEY_WHO "")
set(BALLSIM_KEY_NAME "")
set(BALLSIM_KEY_EFFECT "")
foreach(_line IN LISTS _keys_lines)
  if(_line MATCHES "^[ \t]*(#.*)?$")
    continue()
  endif()
  if(NOT _line MATCHES "^([^|]+)\\|([^|]+)\\|([^|]+)$")
    message(FATAL_ERROR "${_keys_file}: not WHO | KEY | EFFECT: ${_line}")
  endif()
  string(STRIP "${CMAKE_MATCH_1}" _who)
  string(STRIP "${CMAKE_MATCH_2}" _name)
  string(STRIP "${CMAKE_MATCH_3}" _effect)
  string(REPLACE " " ";" _names "${_who}")
  foreach(_n IN LISTS _names)
    if(NOT _n IN_LIST BALLSIM_PROGRAMS AND NOT _n MATCHES "^(all|window|option)$")
      message(FATAL_ERROR "${_keys_file}: '${_n}' is not a program, all, window or option: ${_line}")
    endif()
  endforeach()
  list(APPEND BALLSIM_KEY_WHO "${_who}")
  list(APPEND BALLSIM_KEY_NAME "${_name}")
  list(APPEND BALLSIM_KEY_EFFECT "${_effect}")
endforeach()
list(LENGTH BALLSIM_KEY_WHO BALLSIM_KEY_COUNT)
math(EXPR BALLSIM_KEY_LAST "${BALLSIM_KEY_COUNT} - 1")

# The indices of the lines for WHO: a program's name (its own keys and those of
# "all"), "window" or "option".
function(_ballsim_key_lines out who)
  set(result "")
  foreach(i RANGE ${BALLSIM_KEY_LAST})
    list(GET BALLSIM_KEY_WHO ${i} names)
    string(REPLACE " " ";" names "${names}")
    if(who IN_LIST names OR (who IN_LIST BALLSIM_PROGRAMS AND "all" IN_LIST names))
      list(APPEND result ${i})
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# One section of a --help: its heading and the lines of keys.txt for WHO.
function(_ballsim_help_section out heading who)
  _ballsim_key_lines(lines ${who})
  set(result "${heading}:\n")
  foreach(i IN LISTS lines)
    list(GET BALLSIM_KEY_NAME ${i} name)
    list(GET BALLSIM_KEY_EFFECT ${i} effect)
    string(APPEND result "${name}\t${effect}\n")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(ballsim_help_text out name)
  _ballsim_help_section(keys "Keys" ${name})
  _ballsim_help_section(window "Window" window)
  string(REPLACE "PROGRAM-" "${name}-" window "${window}")
  _ballsim_help_section(options "Options" option)
  set(${out} "Usage: ${name} [OPTION]\n${${name}_comment}.\n\n${keys}\n${window}\n${options}\nThe six programs and their keys: man 7 ballsim\n"
      PARENT_SCOPE)
endfunction()

function(ballsim_overlay_text out name)
  set(result "")
  foreach(section IN ITEMS ${name} window)
    if(section STREQUAL "window")
      string(APPEND result "# The window\n")
    else()
      string(APPEND result "# ${name}\n")
    endif()
    _ballsim_key_lines(lines ${section})
    foreach(i IN LISTS lines)
      list(GET BALLSIM_KEY_NAME ${i} key)
      list(GET BALLSIM_KEY_EFFECT ${i} effect)
      string(REPLACE "PROGRAM-" "${name}-" effect "${effect}")
      string(APPEND result "${key}\t${effect}\n")
    endforeach()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(ballsim_c_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" "\\n\"\n    \"" text "${text}")
  set(${out} "\"${text}\\n\"" PARENT_SCOPE)
endfunction()

function(ballsim_c_line out text)
  if(text MATCHES "[\n\t]")
    message(FATAL_ERROR "not one line: ${text}")
  endif()
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# TEXT for a man page: minus signs, not hyphens, and no control line at a line's start.
function(ballsim_roff out text)
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "\\&${text}" PARENT_SCOPE)
endfunction()

function(ballsim_man_keys out who)
  set(result "")
  foreach(i RANGE ${BALLSIM_KEY_LAST})
    list(GET BALLSIM_KEY_WHO ${i} names)
    if(who STREQUAL "programs" AND (names STREQUAL "window" OR names STREQUAL "option"))
      continue()
    elseif(NOT who STREQUAL "programs" AND NOT names STREQUAL who)
      continue()
    endif()
    list(GET BALLSIM_KEY_NAME ${i} name)
    list(GET BALLSIM_KEY_EFFECT ${i} effect)
    if(who STREQUAL "programs" AND NOT names STREQUAL "all")
      string(REPLACE " " ", " names "${names}")
      string(APPEND effect " (${names})")
    endif()
    ballsim_roff(name "${name}")
    ballsim_roff(effect "${effect}.")
    string(APPEND result ".TP\n\\fB${name}\\fR\n${effect}\n")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
