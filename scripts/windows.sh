# Sourced by the Windows scripts: Qt for Windows (5.15, mingw-w64), the build folders, and a
# session of Wine on a virtual X server.
#
# Qt built shared (build-windows/): the prefix named by VEXILO_WINDOWS_QT, or else the archive
# ../shared/windows-sdk/qt5.15.8-mingw64-win.tar.xz beside the project, unpacked into the build folder.
# Qt built static (build-windows-static/): VEXILO_WINDOWS_QT_STATIC, or else
# ../shared/windows-sdk/qt5.15.8-mingw64-win-static.tar.xz, the same way.

# What cross-building for Windows needs; the tests and the benchmark add Wine and Xvfb, the package NSIS.
vexilo_windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 xz-utils)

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

# Debian's wine64 package puts the loader and the server here, outside the PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

# Starts a virtual X server that only this script uses, and readies the Wine prefix kept in the
# given build folder for Windows programs on it; both end when the script does.
vexilo_wine_session() {
    export WINEPREFIX=$1/wineprefix
    export WINEDEBUG=-all
    # No offer to download Mono or Gecko while the prefix is made.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    vexilo_xvfb_pid=
    cleanup() {
        "$wineserver" -k >/dev/null 2>&1 || true
        # Wine's device host sometimes outlives its server, stuck on a pipe and deaf to SIGTERM;
        # whatever still runs in this prefix is killed.
        local environ
        for environ in /proc/[0-9]*/environ; do
            if tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
                environ=${environ#/proc/}
                [ "${environ%/environ}" = "$vexilo_xvfb_pid" ] || kill -KILL "${environ%/environ}" 2>/dev/null || true
            fi
        done
        if [ -n "$vexilo_xvfb_pid" ]; then
            kill "$vexilo_xvfb_pid" 2>/dev/null || true
            wait "$vexilo_xvfb_pid" 2>/dev/null || true
        fi
    }
    trap cleanup EXIT
    # Large enough for the flag view's tests of a 1920 x 1080 view in a window with a frame; a
    # black root, so that whatever lit pixels a test finds on the screen are a program's own.
    vexilo_start_xvfb -screen 0 2048x1536x24 -br || return 1

    # Wine's server opens the files its programs ask for. Run as root, it would write where a
    # user cannot, in a read-only folder say: as root, the server, and what runs through
    # vexilo_as_user, go without the capabilities that override file permissions, as a user's
    # programs do.
    vexilo_as_user=()
    [ "$(id -u)" -eq 0 ] && vexilo_as_user=(setpriv --inh-caps=-dac_override,-fowner
                                            --bounding-set=-dac_override,-fowner --)
    # Wine's own services start here with their output on /dev/null: they outlive the programs and
    # would otherwise hold ctest's output pipe open.
    if [ -f "$WINEPREFIX/system.reg" ]; then
        "${vexilo_as_user[@]}" "$wine" wineboot </dev/null >/dev/null 2>&1
    else
        "${vexilo_as_user[@]}" "$wine" wineboot -i </dev/null >/dev/null 2>&1
    fi
    # With no window manager on the server, Wine must not wait for one (it would, on every window it
    # destroys), and a crash must end the program instead of opening a dialog no one sees. Qt Test
    # writes to a pipe only when told to, and Wine hands no QT_ variable of the Linux environment to
    # Windows programs: the setting goes into the Windows one.
    if ! grep -qi '^"QT_FORCE_STDERR_LOGGING"="1"' "$WINEPREFIX/user.reg" 2>/dev/null; then
        "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
        "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
        "$wine" reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f </dev/null >/dev/null 2>&1
    fi
}
