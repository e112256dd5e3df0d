# Sourced by the Windows scripts: Qt for Windows (5.15, mingw-w64) and the build folders.
#
# Qt built shared (build-windows/): the prefix named by VEXILO_WINDOWS_QT, or else the archive
# ../shared/windows-sdk/qt5.15.8-mingw64-win.tar.xz beside the project, unpacked into the build folder.
# Qt built static (build-windows-static/): VEXILO_WINDOWS_QT_STATIC, or else
# ../shared/windows-sdk/qt5.15.8-mingw64-win-static.tar.xz, the same way.

vexilo_windows_build_folder() {
    if [ "$1" = static ]; then
        echo "$vexilo_root/build-windows-static"
    else
        echo "$vexilo_root/build-windows"
    fi
}

# The archive of Qt for Windows built shared or static.
vexilo_windows_qt_archive() {
    if [ "$1" = static ]; then
        echo "$vexilo_root/../shared/windows-sdk/qt5.15.8-mingw64-win-static.tar.xz"
    else
        echo "$vexilo_root/../shared/windows-sdk/qt5.15.8-mingw64-win.tar.xz"
    fi
}

# Whether Qt for Windows, shared or static, is at hand.
vexilo_windows_qt_available() {
    if [ "$1" = static ]; then
        [ -n "$VEXILO_WINDOWS_QT_STATIC" ] || [ -f "$(vexilo_windows_qt_archive static)" ]
    else
        [ -n "$VEXILO_WINDOWS_QT" ] || [ -f "$(vexilo_windows_qt_archive shared)" ]
    fi
}

# Configures the build folder of the given kind (shared or static) with Qt for Windows, unpacking
# it there first when needed; further arguments go to cmake.
vexilo_windows_configure() {
    local link=$1
    shift
    local build qt archive variable=VEXILO_WINDOWS_QT
    build=$(vexilo_windows_build_folder "$link")
    [ "$link" = static ] && variable=VEXILO_WINDOWS_QT_STATIC
    qt=${!variable:-}
    if [ -z "$qt" ]; then
        archive=$(vexilo_windows_qt_archive "$link")
        qt=$build/$(basename "$archive" .tar.xz)
        if [ ! -f "$qt/lib/cmake/Qt5/Qt5Config.cmake" ]; then
            if [ ! -f "$archive" ]; then
                echo "No Qt for Windows ($link): set $variable to its prefix, or provide $archive" >&2
                return 1
            fi
            mkdir -p "$build"
            tar -xJf "$archive" -C "$build"
        fi
    fi
    cmake -S "$vexilo_root" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$vexilo_root/cmake/mingw64.cmake" -DCMAKE_PREFIX_PATH="$qt" \
        -DCMAKE_BUILD_TYPE=Release "$@"
}
