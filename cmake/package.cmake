# The Debian package of what `cmake --install` puts in place: cpack -G DEB in the
# build folder, or scripts/package. Its dependencies come from the shared libraries,
# and the font.
include(GNUInstallDirs)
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
# The project as a whole, not a person, is the maintainer. The repository names no mail
# address of its own; the one here is at the domain its desktop ids are named in
# (data/programs.cmake), and a build that ships the package sets its real one.
string(REPLACE "." ";" id_domain "${BALLSIM_ID_PREFIX}")
list(REVERSE id_domain)
string(REPLACE ";" "." id_domain "${id_domain}")
set(BALLSIM_MAINTAINER "the ballsim developers <ballsim@${id_domain}>" CACHE STRING
    "The Maintainer field of the Debian package: a name and a mail address")
if(NOT BALLSIM_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "BALLSIM_MAINTAINER is '${BALLSIM_MAINTAINER}', not 'NAME <ADDRESS>'")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BALLSIM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font of the window's list of keys is a file, not a library: named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_STRIP_FILES ON)
# The copyright file, the changelog and the compressed pages and documents
# (cmake/package-files.cmake), from the LICENSE and the release's date.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-files.cmake)
set(CPACK_BALLSIM_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_BALLSIM_RELEASE_DATE ${BALLSIM_RELEASE_DATE})
set(CPACK_BALLSIM_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_BALLSIM_MANDIR ${CMAKE_INSTALL_MANDIR})
include(CPack)
