# Installing the desktop program (binary, desktop entry, icons, README) and the Debian package made from it.
include(GNUInstallDirs)

set(RELAYPAD_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/relaypad)
set(RELAYPAD_ICON_SIZES 16 22 24 32 48 64 128 256)

# KWin offers its window list and fake input only to a program whose path is the Exec= of a desktop entry that
# asks for them (X-KDE-Wayland-Interfaces): the entry names the binary by its full path, known at install time.
install(CODE "
  file(READ \"${PROJECT_SOURCE_DIR}/data/relaypad.desktop\" entry)
  string(REPLACE \"\nExec=relaypad\n\" \"\nExec=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/relaypad\n\" entry \"\${entry}\")
  file(WRITE \"${PROJECT_BINARY_DIR}/relaypad.desktop\" \"\${entry}\")")
install(FILES ${PROJECT_BINARY_DIR}/relaypad.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
foreach(size IN LISTS RELAYPAD_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/relaypad-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME relaypad.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/relaypad.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
# The README's pictures go beside it, so that its links to them hold.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${RELAYPAD_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION ${RELAYPAD_DOC_DIR}/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME relaypad)
set(CPACK_PACKAGE_CONTACT "RelayPad developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "relays text into another program's window as keystrokes or a paste")
set(CPACK_PACKAGE_DESCRIPTION
    "RelayPad sits beside another program and relays text into it. Write or recall a text in its\n\
edit box, where the input method works, and deliver it into the other program's window as\n\
simulated keystrokes or as one clipboard paste. It keeps a history of delivered and copied\n\
texts. Japanese user interface; X11.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Installed at the package's own prefix under a staging DESTDIR, so that the desktop entry's Exec= is the path
# the package puts the binary at.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the binary links, as dpkg-shlibdeps finds them; the Japanese UI wants a font that has the glyphs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
include(CPack)
