# Installing and packaging: the program, its desktop entry, icons, store file type and manual
# page go where a freedesktop desktop and man look for them, so that the program shows up in
# the application menu and is offered for .pl5 stores. `cmake --install` installs below
# CMAKE_INSTALL_PREFIX; `cpack -G DEB` makes a Debian package that installs the same below /usr.
include(GNUInstallDirs)

set(PASTELLO_PACKAGE pastello-converter)
set(PASTELLO_MAINTAINER
  "Pastello Converter developers <pastello-converter@users.noreply.invalid>")
# A Debian revision makes the package non-native, whose changelog is changelog.Debian.gz.
set(PASTELLO_DEBIAN_RELEASE 1)
set(PASTELLO_DEBIAN_VERSION "${PROJECT_VERSION}-${PASTELLO_DEBIAN_RELEASE}")
set(PASTELLO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PASTELLO_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
set(PASTELLO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${PASTELLO_PACKAGE})

# The Debian copyright file is made from LICENSE, so that the two never disagree: its
# copyright line gives the Copyright field and the text after it the licence paragraph, one
# space in and "." for blank lines as the machine-readable format wants.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n+(.*)$")
  message(FATAL_ERROR "LICENSE has no \"Copyright (c)\" line followed by the licence text")
endif()
set(PASTELLO_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(PASTELLO_LICENSE_TEXT " ${license}")
configure_file(${PASTELLO_PACKAGING_DIR}/copyright.in ${PASTELLO_GENERATED_DIR}/copyright @ONLY)

# Debian wants the changelog and the manual page compressed with gzip -9, and -n keeps the
# file's name and time out of it so that the package builds the same every time.
configure_file(${PASTELLO_PACKAGING_DIR}/changelog.in
  ${PASTELLO_GENERATED_DIR}/changelog.Debian @ONLY)
configure_file(${PASTELLO_PACKAGING_DIR}/pastello-converter.1.in
  ${PASTELLO_GENERATED_DIR}/pastello-converter.1 @ONLY)
set(gzipped)
foreach(name changelog.Debian pastello-converter.1)
  add_custom_command(OUTPUT ${PASTELLO_GENERATED_DIR}/${name}.gz
    COMMAND gzip -9nkf ${name}
    WORKING_DIRECTORY ${PASTELLO_GENERATED_DIR}
    DEPENDS ${PASTELLO_GENERATED_DIR}/${name}
    VERBATIM)
  list(APPEND gzipped ${PASTELLO_GENERATED_DIR}/${name}.gz)
endforeach()

# PNG icons at the sizes desktops ask for, so that the icon shows where no SVG renderer is
# installed (Qt's SVG plug-in is optional).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(PASTELLO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icons)
foreach(size ${PASTELLO_ICON_SIZES})
  set(icon ${PASTELLO_GENERATED_DIR}/icons/${size}x${size}/pastello-converter.png)
  file(MAKE_DIRECTORY ${PASTELLO_GENERATED_DIR}/icons/${size}x${size})
  add_custom_command(OUTPUT ${icon}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --keep-aspect-ratio
            --output=${icon} ${PASTELLO_PACKAGING_DIR}/pastello-converter.svg
    DEPENDS ${PASTELLO_PACKAGING_DIR}/pastello-converter.svg
    VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(pastello-packaging-files ALL DEPENDS ${gzipped} ${icons})

install(TARGETS pastello-converter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PASTELLO_PACKAGING_DIR}/pastello-converter.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PASTELLO_PACKAGING_DIR}/pastello-converter.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PASTELLO_PACKAGING_DIR}/pastello-converter.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PASTELLO_GENERATED_DIR}/pastello-converter.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PASTELLO_GENERATED_DIR}/copyright DESTINATION ${PASTELLO_DOC_DIR})
# Files that only the Debian package carries: `cmake --install` leaves the component out, and
# the package installs it after everything else (CPACK_INSTALL_CMAKE_PROJECTS below).
install(FILES ${PASTELLO_GENERATED_DIR}/changelog.Debian.gz
  DESTINATION ${PASTELLO_DOC_DIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PASTELLO_PACKAGING_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PASTELLO_PACKAGE}
  COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME ${PASTELLO_PACKAGE})
set(CPACK_PACKAGE_VENDOR "Pastello Converter developers")
set(CPACK_PACKAGE_CONTACT "${PASTELLO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "save the Pastello clipping history as folders and files")
# The extended description, in lines of at most 80 characters as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION
  "Reads the clipping history that the clipboard manager Pastello keeps, without\n\
changing it, and writes one folder per project and one folder per clipping,\n\
with a file for each of its flavors, into a folder that the user chooses.\n\
It runs from the desktop, which offers it for copied .pl5 stores, and from the\n\
command line.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PASTELLO_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps works out the libraries the program links. Qt's platform plug-ins, which draw
# the window, are loaded at run time and so are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The window on a Wayland desktop without X11.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
