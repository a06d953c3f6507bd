# `make package`: the install tree of Platform/install as a Debian package,
# build/havrenna_<version>_amd64.deb, its dependencies found by dpkg-shlibdeps from the
# programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME havrenna)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${HAVRENNA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "invitation demo for the Havrenna demo party")
set(CPACK_PACKAGE_DESCRIPTION
    "A real-time demo of the demoscene kind: a 320-second camera flight through a\n"
    "3D museum whose exhibits are live classic demo effects (copper bars, fire,\n"
    "rotozoomer, metaballs, a ray tracer, ...), in step with its own music.\n"
    "\n"
    "The package holds the demo, which opens a settings dialog and plays the show,\n"
    "and havrenna-capture, which renders any moment of the show, or all of it, to\n"
    "PNG files or a video without a display.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Videos are written through ffmpeg when it is there; the show itself does not need it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
include(CPack)
