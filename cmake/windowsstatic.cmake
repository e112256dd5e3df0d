# Qt for Windows built static: each executable is one file that imports only Windows' own DLLs.
#
# Included, it defines vexilo_link_static(target [PLUGINS plugin...]): the target is linked
# -static, so the compiler's runtime goes into it as well; of Qt's static plugins it imports the
# ones named and leaves out the others that its modules would bring by themselves; and the
# Media Foundation DLLs that the DirectShow camera plugin imports are delay-loaded, so that the
# program starts on Windows editions without them (it then has no camera).

# Every static plugin of the modules the project links.
set(VEXILO_QT_ALL_PLUGINS ${Qt5Gui_PLUGINS} ${Qt5Widgets_PLUGINS} ${Qt5Network_PLUGINS} ${Qt5Multimedia_PLUGINS})
if(Qt5Test_FOUND)
    list(APPEND VEXILO_QT_ALL_PLUGINS ${Qt5Test_PLUGINS})
endif()
list(REMOVE_DUPLICATES VEXILO_QT_ALL_PLUGINS)

# The DLLs, as the DirectShow plugin names them, each with a .def file beside this one listing
# the functions taken from it. A delay-import library per DLL goes in first, ahead of the import
# libraries that Qt's link line brings.
set(VEXILO_DELAYED_DLLS mf mfplat evr dxva2)
get_filename_component(_vexilo_compiler_name "${CMAKE_CXX_COMPILER}" NAME)
string(REGEX REPLACE "g\\+\\+.*$" "" _vexilo_tool_prefix "${_vexilo_compiler_name}")
find_program(VEXILO_DLLTOOL NAMES ${_vexilo_tool_prefix}dlltool dlltool REQUIRED)
# For the tests, which read the import table back.
find_program(VEXILO_OBJDUMP NAMES ${_vexilo_tool_prefix}objdump objdump REQUIRED)
set(_vexilo_delay_libraries)
foreach(_dll ${VEXILO_DELAYED_DLLS})
    set(_def ${CMAKE_CURRENT_LIST_DIR}/delayload/${_dll}.def)
    set(_lib ${CMAKE_BINARY_DIR}/delayload/lib${_dll}_delay.a)
    add_custom_command(OUTPUT ${_lib}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/delayload
        COMMAND ${VEXILO_DLLTOOL} --def ${_def} --output-delaylib ${_lib}
        DEPENDS ${_def}
        COMMENT "Delay-import library for ${_dll}"
        VERBATIM)
    list(APPEND _vexilo_delay_libraries ${_lib})
endforeach()
add_custom_target(vexilo_delayload DEPENDS ${_vexilo_delay_libraries})
set(VEXILO_DELAY_LIBRARIES ${_vexilo_delay_libraries})

function(vexilo_link_static target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PLUGINS")
    set(excluded ${VEXILO_QT_ALL_PLUGINS})
    if(arg_PLUGINS)
        list(REMOVE_ITEM excluded ${arg_PLUGINS})
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set_property(TARGET ${target} PROPERTY QT_NO_PLUGINS ${excluded})
        string(JOIN " " delayed ${VEXILO_DELAY_LIBRARIES})
        target_link_options(${target} PRIVATE -static
            "SHELL:-Wl,--whole-archive ${delayed} -Wl,--no-whole-archive")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VEXILO_DELAY_LIBRARIES})
        add_dependencies(${target} vexilo_delayload)
    else()
        # Plugins are imported by the executables; a library takes none.
        set_property(TARGET ${target} PROPERTY QT_NO_PLUGINS ${VEXILO_QT_ALL_PLUGINS})
    endif()
endfunction()
