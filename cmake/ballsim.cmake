# ballsim_program(NAME SOURCES...)
#   NAME_code : the program's own code as an object library (its entry point is NAME::main)
#   NAME      : the windowed executable, when the window backend is built
# The recorder links every NAME_code with the headless backend.
# Both backends embed the core objects, so no link order matters.

function(ballsim_program name)
  add_library(${name}_code OBJECT ${ARGN})
  target_link_libraries(${name}_code PUBLIC ballsim_core)
  set_target_properties(${name}_code PROPERTIES COMPILE_WARNING_AS_ERROR ON)

  if(BALLSIM_WINDOW)
    set(entry ${CMAKE_CURRENT_BINARY_DIR}/entry/${name}_main.cpp)
    file(CONFIGURE OUTPUT ${entry} CONTENT "namespace ${name} { int main(); }\nint main() { return ${name}::main(); }\n")
    add_executable(${name} ${entry})
    target_link_libraries(${name} PRIVATE ${name}_code ballsim_sdl)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  endif()
endfunction()
