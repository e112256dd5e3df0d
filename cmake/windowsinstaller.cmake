# The Windows package in package/ of the build folder: Vexilo.scr; VexiloSetup.exe made with
# NSIS (makensis) from installer/VexiloSetup.nsi, which installs it with its licence and Qt's;
# and Vexilo-<version>-windows.zip, the same with a README.txt, for use without the installer.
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

# The licence page: Vexilo's licence, each paragraph on one line so that the page wraps it with
# the window, then what the program contains and under which licences.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _vexilo_licence)
set(_vexilo_licence_text "${_vexilo_licence}")
string(REGEX REPLACE "([^\n])\n([^\n])" "\\1 \\2" _vexilo_licence "${_vexilo_licence}")
file(READ ${PROJECT_SOURCE_DIR}/installer/licence.txt _vexilo_contents)
set(VERSION ${PROJECT_VERSION})
set(WHERE "The setup puts the full licence texts into the Vexilo folder under Program Files, beside the uninstaller")
string(CONFIGURE "${_vexilo_contents}" _vexilo_note @ONLY)
set(_licence_page ${CMAKE_BINARY_DIR}/installer/licence-page.txt)
file(CONFIGURE OUTPUT ${_licence_page} CONTENT "${_vexilo_licence}\n${_vexilo_note}" @ONLY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/installer/licence.txt
    ${PROJECT_SOURCE_DIR}/installer/zip-readme.txt)

# The zip for use without the installer: Vexilo.scr, a README.txt that says what to do with it,
# Vexilo's licence once, and the note on Qt and the compiler's runtime with their licence texts.
# Text files with Windows' line ends, for Notepad.
set(_zipdir ${CMAKE_BINARY_DIR}/zip)
set(VEXILO_ZIP ${_package}/Vexilo-${PROJECT_VERSION}-windows.zip)
set(WHERE "The full licence texts are the other .txt files in this zip")
file(CONFIGURE OUTPUT ${_zipdir}/Licence-note.txt CONTENT "${_vexilo_contents}" @ONLY NEWLINE_STYLE CRLF)
file(READ ${PROJECT_SOURCE_DIR}/installer/zip-readme.txt _vexilo_readme)
file(CONFIGURE OUTPUT ${_zipdir}/README.txt CONTENT "${_vexilo_readme}" @ONLY NEWLINE_STYLE CRLF)
file(CONFIGURE OUTPUT ${_zipdir}/LICENSE.txt CONTENT "${_vexilo_licence_text}" @ONLY NEWLINE_STYLE CRLF)
set(_zip_files Vexilo.scr README.txt LICENSE.txt Licence-note.txt)
foreach(_name LICENSE.LGPL3 LICENSE.GPL3 qtbase.debian-copyright qtmultimedia.debian-copyright
        mingw-gcc-runtime-dlls.debian-copyright mingw-w64-winpthreads.debian-copyright)
    list(APPEND _zip_files ${_name}.txt)
endforeach()

set(VEXILO_INSTALLER ${_package}/VexiloSetup-${PROJECT_VERSION}.exe)
set(_nsi ${PROJECT_SOURCE_DIR}/installer/VexiloSetup.nsi)
add_custom_command(OUTPUT ${VEXILO_INSTALLER} ${_package}/Vexilo.scr ${VEXILO_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_licences} ${_package}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_licences} ${_package}
    COMMAND ${CMAKE_COMMAND} -E copy ${_licence_page} ${_licences}/Vexilo-licence.txt
    ${_licence_commands}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:VexiloScr> ${_package}/Vexilo.scr
    COMMAND ${VEXILO_MAKENSIS} -V2 -NOCD
        -DVERSION=${PROJECT_VERSION}
        -DSCR=$<TARGET_FILE:VexiloScr>
        -DICON=${PROJECT_SOURCE_DIR}/resources/vexilo.ico
        -DWIZARD=${PROJECT_SOURCE_DIR}/installer/wizard.bmp
        -DLICENCE=${_licence_page}
        -DLICENCES=${_licences}
        -DOUTFILE=${VEXILO_INSTALLER}
        ${_nsi}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:VexiloScr> ${_zipdir}/Vexilo.scr
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${_licences} ${_zipdir}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${_zipdir}/Vexilo-licence.txt
    COMMAND ${CMAKE_COMMAND} -E chdir ${_zipdir} ${CMAKE_COMMAND} -E tar cf ${VEXILO_ZIP} --format=zip -- ${_zip_files}
    DEPENDS VexiloScr ${_nsi} ${_licence_page} ${_zipdir}/README.txt ${_zipdir}/Licence-note.txt ${_zipdir}/LICENSE.txt
        ${PROJECT_SOURCE_DIR}/resources/vexilo.ico ${PROJECT_SOURCE_DIR}/installer/wizard.bmp ${_installer_licences}
    COMMENT "Making package/VexiloSetup-${PROJECT_VERSION}.exe and package/Vexilo-${PROJECT_VERSION}-windows.zip"
    VERBATIM)
add_custom_target(package_windows ALL DEPENDS ${VEXILO_INSTALLER})
