# The viewer's actions, read once from device/common/viewer_actions.def for what the build
# makes of them (the window's key texts, the web page's script):
#   BALLSIM_ACTIONS              the names, in the list's order
#   BALLSIM_ACTION_<name>_effect what it does, as the list writes it: a C string, quotes and all
#   BALLSIM_ACTION_<name>_site   where the web page has it: viewer or script
#   BALLSIM_ACTION_<name>_site_keys   the web page's keys, apart by spaces (may be empty)
#   BALLSIM_ACTION_<name>_window_keys the window's keys as people read them
set(BALLSIM_ACTIONS_FILE ${PROJECT_SOURCE_DIR}/device/common/viewer_actions.def)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BALLSIM_ACTIONS_FILE})
file(STRINGS ${BALLSIM_ACTIONS_FILE} _action_lines REGEX "^VIEWER_ACTION\\(")
set(BALLSIM_ACTIONS "")
foreach(_line IN LISTS _action_lines)
  if(NOT _line MATCHES "^VIEWER_ACTION\\(([a-z_]+), (\"[^\"]*\"), \"([a-z]+)\", \"([^\"]*)\", \"([^\"]+)\"\\)$")
    message(FATAL_ERROR "${BALLSIM_ACTIONS_FILE}: not VIEWER_ACTION(name, \"effect\", \"site\", \"site keys\", \"window keys\"): ${_line}")
  endif()
  list(APPEND BALLSIM_ACTIONS ${CMAKE_MATCH_1})
  set(BALLSIM_ACTION_${CMAKE_MATCH_1}_effect "${CMAKE_MATCH_2}")
  set(BALLSIM_ACTION_${CMAKE_MATCH_1}_site "${CMAKE_MATCH_3}")
  set(BALLSIM_ACTION_${CMAKE_MATCH_1}_site_keys "${CMAKE_MATCH_4}")
  set(BALLSIM_ACTION_${CMAKE_MATCH_1}_window_keys "${CMAKE_MATCH_5}")
endforeach()
