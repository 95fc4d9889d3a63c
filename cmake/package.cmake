# The Debian package of what `cmake --install` puts in place: cpack -G DEB in the
# build folder, or scripts/package. Its dependencies come from the shared libraries,
# and the font.
set(CPACK_PACKAGE_NAME ballsim)
set(CPACK_PACKAGE_VENDOR "the ballsim developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${BALLSIM_SUMMARY}")
ballsim_wrap(description "${BALLSIM_DESCRIPTION}" "" 0 79)
string(STRIP "${description}" description)
set(CPACK_PACKAGE_DESCRIPTION "${description}")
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
