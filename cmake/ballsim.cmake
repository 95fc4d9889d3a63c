# ballsim_program(NAME SOURCES...)
#   NAME_code : the program's own code as an object library (its entry point is NAME::main)
#   NAME      : the windowed executable, when the window backend is built, or
#               NAME.js and NAME.wasm for the page, when the web backend is built
# The recorder links every NAME_code with the headless backend.
# Each backend embeds the core objects, so no link order matters.

include(${CMAKE_CURRENT_LIST_DIR}/texts.cmake)

function(ballsim_program name)
  add_library(${name}_code OBJECT ${ARGN})
  target_link_libraries(${name}_code PUBLIC ballsim_core)

  if(BALLSIM_WINDOW)
    # The entry reads the command line, with the --help and F1's list made from data/keys.txt.
    set(entry ${CMAKE_CURRENT_BINARY_DIR}/entry/${name}_main.cpp)
    ballsim_help_text(help ${name})
    ballsim_c_string(help "${help}")
    ballsim_overlay_text(keys ${name})
    ballsim_c_string(keys "${keys}")
    ballsim_c_line(hint "${${name}_hint}")
    file(CONFIGURE OUTPUT ${entry} @ONLY CONTENT [=[
#include "device/sdl/program_main.h"
namespace @name@ { int main(); }
int main(int argc, char **argv)
{
    return sdl_backend::program_main(argc, argv, {"@name@",
    @help@,
    @keys@,
    @hint@,
    @name@::main});
}
]=])
    add_executable(${name} ${entry})
    target_link_libraries(${name} PRIVATE ${name}_code ballsim_sdl)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  elseif(BALLSIM_WEB)
    # The page has no command line: the entry hands the program to the page's runs.
    set(entry ${CMAKE_CURRENT_BINARY_DIR}/entry/${name}_main.cpp)
    file(CONFIGURE OUTPUT ${entry} CONTENT "#include \"device/web/web_backend.h\"\nnamespace ${name} { int main(); }\nint main() { return web_backend::program_main(\"${name}\", ${name}::main); }\n")
    add_executable(${name} ${entry})
    target_link_libraries(${name} PRIVATE ${name}_code ballsim_web)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/site SUFFIX .js)
  endif()
endfunction()
