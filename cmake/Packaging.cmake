# Installing and packaging: the program, its desktop entry and its icon go where a freedesktop
# desktop looks for them, so that the program shows up in the desktop's application menu.
# `cmake --install` installs below CMAKE_INSTALL_PREFIX; `cpack -G DEB` makes a Debian package
# that installs the same below /usr.
include(GNUInstallDirs)

install(TARGETS pastello-converter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pastello-converter.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pastello-converter.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME pastello-converter)
set(CPACK_PACKAGE_VENDOR "Pastello Converter developers")
set(CPACK_PACKAGE_CONTACT "Pastello Converter developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Saves the Pastello clipping history as folders and files")
set(CPACK_PACKAGE_DESCRIPTION
  "Reads the clipping history that the clipboard manager Pastello keeps, without changing it,\n\
and writes one folder per project and one folder per clipping, with a file for each of its\n\
flavors, into a folder that the user chooses.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# What the program links, and Qt's platform plugins, which draw the window on X11. Listed by
# hand so that packaging needs no more than CMake and dpkg.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6widgets6 (>= 6.2), qt6-qpa-plugins, libsqlite3-0, libstdc++6, libc6")
# The window on a Wayland desktop without X11, and the window's own icon, which is SVG.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libqt6svg6")
include(CPack)
