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

# Puts the runtime DLLs, the given Qt libraries and the given plugins (each in the subfolder of its
# kind) into the target's output folder, whenever one of them or the list changes.
function(vexilo_deploy target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;PLUGINS")
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
    set(sources ${VEXILO_RUNTIME_DLLS})
    set(entries)
    foreach(dll ${VEXILO_RUNTIME_DLLS})
        list(APPEND entries "${dll}|.")
    endforeach()
    foreach(item ${arg_LIBRARIES} ${arg_PLUGINS})
        get_target_property(location ${item} IMPORTED_LOCATION_RELEASE)
        if(NOT location)
            get_target_property(location ${item} IMPORTED_LOCATION)
        endif()
        get_target_property(kind ${item} QT_PLUGIN_TYPE)
        if(NOT kind)
            set(kind .)
        endif()
        list(APPEND sources ${location})
        list(APPEND entries "${location}|${kind}")
    endforeach()
    string(JOIN "\n" manifest ${entries})
    set(list ${CMAKE_CURRENT_BINARY_DIR}/${target}.deploy)
    file(GENERATE OUTPUT ${list} CONTENT "${manifest}\n")
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.deployed)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DMANIFEST=${list} -DFOLDER=${folder} -P ${_vexilo_deploy_script}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${sources} ${list} ${_vexilo_deploy_script}
        COMMENT "Putting beside ${target} the DLLs and plugins it needs"
        VERBATIM)
    add_custom_target(${target}_deploy DEPENDS ${stamp})
    add_dependencies(${target} ${target}_deploy)
endfunction()
