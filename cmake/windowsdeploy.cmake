# What a Windows executable of this project needs beside it to run on a machine without Qt:
# the Qt DLLs, the plugins it loads and the compiler's runtime DLLs.
#
# Included, it defines vexilo_deploy(). Run as a script (cmake -DMANIFEST=... -DFOLDER=... -P),
# it puts the files a manifest lists into the folder, as hard links where the file system allows
# (the tests' folders would otherwise hold a copy of Qt each) and as copies elsewhere.
if(CMAKE_SCRIPT_MODE_FILE)
    file(STRINGS "${MANIFEST}" entries)
    foreach(entry ${entries})
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 source)
        list(GET entry 1 subfolder)
        get_filename_component(name "${source}" NAME)
        file(MAKE_DIRECTORY "${FOLDER}/${subfolder}")
        file(CREATE_LINK "${source}" "${FOLDER}/${subfolder}/${name}" COPY_ON_ERROR)
    endforeach()
    return()
endif()

set(_vexilo_deploy_script ${CMAKE_CURRENT_LIST_FILE})

# The runtime DLLs that Qt for Windows ships next to its own DLLs, else the compiler's.
get_target_property(_vexilo_qtcore Qt5::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(_vexilo_qtbin "${_vexilo_qtcore}" DIRECTORY)
set(VEXILO_RUNTIME_DLLS)
foreach(_dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    if(EXISTS "${_vexilo_qtbin}/${_dll}")
        list(APPEND VEXILO_RUNTIME_DLLS "${_vexilo_qtbin}/${_dll}")
    else()
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
            OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${_path}")
            message(FATAL_ERROR "${_dll} is neither beside Qt's DLLs nor in the compiler's folders")
        endif()
        list(APPEND VEXILO_RUNTIME_DLLS "${_path}")
    endif()
endforeach()

# After each build of the target, puts the runtime DLLs, the given Qt libraries and the given
# plugins (each in the subfolder of its kind) into the target's folder.
function(vexilo_deploy target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;PLUGINS")
    set(entries)
    foreach(dll ${VEXILO_RUNTIME_DLLS})
        list(APPEND entries "${dll}|.")
    endforeach()
    foreach(library ${arg_LIBRARIES})
        list(APPEND entries "$<TARGET_FILE:${library}>|.")
    endforeach()
    foreach(plugin ${arg_PLUGINS})
        get_target_property(kind ${plugin} QT_PLUGIN_TYPE)
        list(APPEND entries "$<TARGET_FILE:${plugin}>|${kind}")
    endforeach()
    string(JOIN "\n" manifest ${entries})
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.deploy CONTENT "${manifest}\n")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_CURRENT_BINARY_DIR}/${target}.deploy
            -DFOLDER=$<TARGET_FILE_DIR:${target}> -P ${_vexilo_deploy_script}
        VERBATIM)
endfunction()

# What Vexilo.scr loads: Qt Multimedia brings Qt Network; the Windows platform, the DirectShow
# camera service, the JPEG reader (PNG and BMP are built into Qt Gui) and the native widget style.
set(VEXILO_QT_LIBRARIES Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Multimedia Qt5::Network)
set(VEXILO_QT_PLUGINS Qt5::QWindowsIntegrationPlugin Qt5::DSServicePlugin Qt5::QJpegPlugin
    Qt5::QWindowsVistaStylePlugin)
