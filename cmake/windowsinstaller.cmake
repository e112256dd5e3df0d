# The Windows package in package/ of the build folder: Vexilo.scr, and VexiloSetup.exe made with
# NSIS (makensis) from installer/VexiloSetup.nsi, which installs it with Qt's licence texts.
find_program(VEXILO_MAKENSIS makensis)
if(NOT VEXILO_MAKENSIS)
    message(STATUS "makensis not found: no installer (Debian package nsis)")
    return()
endif()

# Qt's licence texts and copyright notes, in the share/licenses folder of its prefix.
get_filename_component(_vexilo_qt_prefix "${Qt5_DIR}/../../.." ABSOLUTE)
set(_vexilo_qt_licences ${_vexilo_qt_prefix}/share/licenses)
if(NOT EXISTS ${_vexilo_qt_licences}/LICENSE.LGPL3)
    message(FATAL_ERROR "Qt's licence texts are not in ${_vexilo_qt_licences}")
endif()

set(_package ${CMAKE_BINARY_DIR}/package)
set(_licences ${CMAKE_BINARY_DIR}/installer/licences)
set(_installer_licences)
set(_licence_commands)
# Installed under names that Windows opens as text.
foreach(_name LICENSE.LGPL3 LICENSE.GPL3 qtbase.debian-copyright qtmultimedia.debian-copyright
        mingw-gcc-runtime-dlls.debian-copyright mingw-w64-winpthreads.debian-copyright)
    list(APPEND _installer_licences ${_vexilo_qt_licences}/${_name})
    list(APPEND _licence_commands COMMAND ${CMAKE_COMMAND} -E copy ${_vexilo_qt_licences}/${_name} ${_licences}/${_name}.txt)
endforeach()

set(VEXILO_INSTALLER ${_package}/VexiloSetup.exe)
set(_nsi ${PROJECT_SOURCE_DIR}/installer/VexiloSetup.nsi)
add_custom_command(OUTPUT ${VEXILO_INSTALLER} ${_package}/Vexilo.scr
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_licences}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_licences} ${_package}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/installer/licence.txt ${_licences}/Vexilo-licence.txt
    ${_licence_commands}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:VexiloScr> ${_package}/Vexilo.scr
    COMMAND ${VEXILO_MAKENSIS} -V2 -NOCD
        -DVERSION=${PROJECT_VERSION}
        -DSCR=$<TARGET_FILE:VexiloScr>
        -DICON=${PROJECT_SOURCE_DIR}/resources/vexilo.ico
        -DLICENCE=${PROJECT_SOURCE_DIR}/installer/licence.txt
        -DLICENCES=${_licences}
        -DOUTFILE=${VEXILO_INSTALLER}
        ${_nsi}
    DEPENDS VexiloScr ${_nsi} ${PROJECT_SOURCE_DIR}/installer/licence.txt
        ${PROJECT_SOURCE_DIR}/resources/vexilo.ico ${_installer_licences}
    COMMENT "Making package/VexiloSetup.exe"
    VERBATIM)
add_custom_target(package_windows ALL DEPENDS ${VEXILO_INSTALLER})
