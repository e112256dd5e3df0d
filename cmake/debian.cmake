# The Debian package, built by CPack's DEB generator from the same install rules as the
# per-user installation (scripts/package-deb configures a Release build for the prefix /usr),
# with what Debian asks of a package besides: its copyright, its changelog and a manual page.
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/vexilo.1.in ${CMAKE_BINARY_DIR}/debian/vexilo.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/vexilo-idle.1.in ${CMAKE_BINARY_DIR}/debian/vexilo-idle.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz ${CMAKE_BINARY_DIR}/debian/vexilo.1.gz
    ${CMAKE_BINARY_DIR}/debian/vexilo-idle.1.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/debian/vexilo.1 > ${CMAKE_BINARY_DIR}/debian/vexilo.1.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/debian/vexilo-idle.1 > ${CMAKE_BINARY_DIR}/debian/vexilo-idle.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/debian/vexilo.1
        ${CMAKE_BINARY_DIR}/debian/vexilo-idle.1
    VERBATIM)
add_custom_target(debiandocs ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz ${CMAKE_BINARY_DIR}/debian/vexilo.1.gz
    ${CMAKE_BINARY_DIR}/debian/vexilo-idle.1.gz)
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DESTINATION share/doc/vexilo)
install(FILES ${CMAKE_BINARY_DIR}/debian/vexilo.1.gz ${CMAKE_BINARY_DIR}/debian/vexilo-idle.1.gz
    DESTINATION share/man/man1)
# The same page tells vexilo-xscreensaver-add.
file(CREATE_LINK vexilo.1.gz ${CMAKE_BINARY_DIR}/debian/vexilo-xscreensaver-add.1.gz SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/debian/vexilo-xscreensaver-add.1.gz DESTINATION share/man/man1)

# As Debian's own packages are built: relocations resolved at start-up, so that the tables they
# leave can be read-only, and without the compilers' notes in .comment, which CPack's strip keeps.
foreach(program VexiloScr vexilo-idle)
    target_link_options(${program} PRIVATE -Wl,-z,now)
endforeach()
foreach(file lib/vexilo/Vexilo.scr bin/vexilo-idle)
    install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
        \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file} COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexilo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vexilo developers <dev@vexilo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "waving-flag screensaver for X11 hosts, GNOME and KDE Plasma")
set(CPACK_PACKAGE_DESCRIPTION "A lit, textured cloth waves in OpenGL, showing a picture of your
choice, a built-in mosaic of flags, or live stills from a camera, which an edge
filter can recolour. XScreenSaver, mate-screensaver and Xfce's screensaver list
it as Vexilo, and xsecurelock runs it as saver_vexilo. On GNOME and KDE Plasma,
on Wayland as on X11, vexilo-idle --enable starts it when the desktop is idle.
Its settings dialog is in the applications menu as Vexilo settings.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages come from dpkg-shlibdeps; the camera path loads its plugins at
# run time: Qt's multimedia plugins, GStreamer's camera bin and video-for-Linux source, and the
# X video sinks (without them every camera object polls for a DRM device).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Wayland platform, also loaded at run time: without it a Wayland session falls back to
# XWayland, where the screensaver's windows all land on one output.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt5multimedia5-plugins, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-x, qtwayland5")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
# The hosts that find and run it; none is needed to use the settings dialog.
set(CPACK_DEBIAN_PACKAGE_ENHANCES "xscreensaver, mate-screensaver, xfce4-screensaver, xsecurelock")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/resources/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
