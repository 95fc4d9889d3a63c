# The Debian package of what `cmake --install` puts in place: cpack -G DEB in the
# build folder, or scripts/package. Its dependencies come from the shared libraries,
# and the font.
set(CPACK_PACKAGE_NAME ballsim)
set(CPACK_PACKAGE_VENDOR "the ballsim developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${BALLSIM_SUMMARY}")
# The control file takes the description in the lines data/programs.cmake breaks it into.
string(REPLACE "\n" ";" description_lines "${BALLSIM_DESCRIPTION}")
foreach(line IN LISTS description_lines)
  string(LENGTH "${line}" length)
  if(length GREATER 79)
    message(FATAL_ERROR "data/programs.cmake: BALLSIM_DESCRIPTION has a line of more than 79 columns: ${line}")
  endif()
endforeach()
set(CPACK_PACKAGE_DESCRIPTION "${BALLSIM_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the ballsim developers")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font of the window's list of keys is a file, not a library: named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_STRIP_FILES ON)
include(CPack)
