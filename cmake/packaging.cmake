# The Debian package, made by CPack from an installed build (scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo-tester)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvo Tester developers")
set(CPACK_PACKAGE_CONTACT "Kelvo Tester developers <kelvo-tester@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check ripped audio CDs against the AccurateRip database")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; CPack puts the summary before it and indents it as
# dpkg wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kelvo Tester checks audio CDs kept as disc images (a CUE sheet with one
FLAC, Monkey's Audio, WavPack or WAV file, or one file per track) against the
public AccurateRip database of CD rip checksums. QV_KelvoTest collects the
sheets of a folder tree in a window and checks them one after the other;
kelvo-batch does the same without a window, and arcue is the verifier both
of them run.")
# The libraries the programs link come from dpkg-shlibdeps. What is loaded at
# run time is named here: the decoders' libraries (dlopen; the program
# refuses to start without them) and Qt's SVG plugins, which draw the
# window's pictures and its icon.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libflac12 | libflac8, libwavpack1, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
