# Sourced by the scripts: installs, through apt, the Debian packages the build and the tests
# need and the machine lacks. Usage: vexilo_install_packages pkg...

# The scripts run Vexilo and the tests on virtual X servers of their own, also from a Wayland
# desktop, whose display Qt and Vexilo would otherwise take. scripts/test-wayland names its own.
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
vexilo_packages=(
    cmake make g++ pkg-config
    qtbase5-dev qtmultimedia5-dev libqt5multimedia5-plugins libqt5x11extras5-dev
    libgl-dev libgl1-mesa-dri libxcb1-dev libxcb-xtest0-dev libxcb-xfixes0-dev
    xvfb xauth fonts-dejavu-core
    # Qt's camera backend: GStreamer's camera bin and the video-for-Linux source, and the X
    # video sinks. Without those, each camera object makes the backend try every sink, kmssink
    # too, which on a machine without a DRM device polls for one for over a second, twice.
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-x
    # Qt's Wayland platform, which the screensaver uses in a Wayland session.
    qtwayland5
    # KDE's idle time library, with which vexilo-idle follows Plasma's idle time.
    libkf5idletime-dev
)

# What scripts/package-deb and scripts/test-deb need besides: the package tools, and checkers of
# XScreenSaver's description and of the desktop entry.
vexilo_package_packages=(dpkg-dev file fakeroot lintian libxml2-utils desktop-file-utils)

# The screensaver hosts that scripts/test-deb runs the installed package under, with what they
# are driven by: XScreenSaver; mate-screensaver with its settings store and a session bus;
# xsecurelock, whose stand-in authentication starts on a key sent through XTest.
vexilo_host_packages=(xscreensaver mate-screensaver dconf-gsettings-backend dbus-daemon libglib2.0-bin
    xsecurelock xdotool)

# What scripts/test-wayland runs the installed package under: sway, headless, with XWayland;
# swayidle to start the saver; grim for screenshots, wtype for keys; and the Wayland client
# library with its protocol compiler for the virtual pointer of tests/support.
vexilo_wayland_packages=(sway xwayland swayidle grim wtype libwayland-dev python3)

# The arm64 package (scripts/package-deb --arch arm64), cross-built on amd64 with Debian's
# multiarch: the cross compiler, and the :arm64 twin of every library the build links (with the
# tests' libraries), installed beside the amd64 ones. A library the build comes to link goes
# here as well, with :arm64, or the arm64 build cannot find it.
vexilo_arm64_packages=(crossbuild-essential-arm64
    qtbase5-dev:arm64 qtmultimedia5-dev:arm64 libqt5x11extras5-dev:arm64
    libgl-dev:arm64 libxcb1-dev:arm64 libxcb-xtest0-dev:arm64 libxcb-xfixes0-dev:arm64
    libkf5idletime5:arm64)

# What scripts/test-arm64 runs the arm64 program and tests with besides the libraries above: the
# user-mode emulator, Mesa's software OpenGL for arm64, and xdotool to send the key that ends the
# screensaver. Not the camera's plugins: the program there finds no camera service, as it finds
# no camera on a virtual X server anyway.
vexilo_arm64_test_packages=(qemu-user-static libgl1-mesa-dri:arm64 xdotool)

# KIdleTime's development package cannot be installed for arm64 beside the amd64 one, which the
# amd64 build needs: its arm64 CMake files are unpacked into FOLDER instead, beside its headers,
# and point at the arm64 library that libkf5idletime5:arm64 installs. Prints the CMake option that
# finds them.
vexilo_arm64_kidletime() {
    local folder=$1 deb
    if [ ! -f "$folder/usr/lib/aarch64-linux-gnu/cmake/KF5IdleTime/KF5IdleTimeConfig.cmake" ]; then
        rm -rf "$folder"
        mkdir -p "$folder/download"
        (cd "$folder/download" && apt-get download -q libkf5idletime-dev:arm64 >/dev/null) || return 1
        deb=$(ls "$folder"/download/libkf5idletime-dev_*_arm64.deb) || return 1
        dpkg-deb -x "$deb" "$folder" || return 1
        ln -sf /usr/lib/aarch64-linux-gnu/libKF5IdleTime.so.5 "$folder/usr/lib/aarch64-linux-gnu/libKF5IdleTime.so"
        local library
        library=$(readlink -f /usr/lib/aarch64-linux-gnu/libKF5IdleTime.so.5) || return 1
        ln -sf "$library" "$folder/usr/lib/aarch64-linux-gnu/$(basename "$library")"
    fi
    echo "-DKF5IdleTime_DIR=$folder/usr/lib/aarch64-linux-gnu/cmake/KF5IdleTime"
}

# Lets apt install arm64 packages beside the amd64 ones; the package lists are read again at the
# next install.
vexilo_add_arm64() {
    dpkg --print-foreign-architectures | grep -qx arm64 && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" dpkg --add-architecture arm64
}

# What scripts/fuzz builds the settings file's fuzz target with: clang, and the runtimes of
# libFuzzer and the sanitizers, which clang only recommends.
vexilo_fuzz_packages=(clang libclang-rt-14-dev)

# What scripts/test-gnome runs the installed package under: GNOME Shell, headless, its settings
# store and the bus daemon for the test's own buses; python3 with its D-Bus and GLib bindings for
# tests/tools/gnomedriver.py, which drives the shell.
vexilo_gnome_packages=(gnome-shell gnome-session-bin dconf-gsettings-backend dbus-daemon libglib2.0-bin python3 python3-dbus
    python3-gi desktop-file-utils)

# What scripts/test-kde runs the installed package under: KDE Plasma on Wayland, that is KWin with
# its screen locker, the desktop shell with its panel, the activity manager the shell needs, and
# PowerDevil; the protocol of KWin's fake input for the test's input client; and Python's D-Bus
# binding for the program that holds an inhibition.
vexilo_kde_packages=(kwin-wayland plasma-workspace plasma-desktop kactivitymanagerd powerdevil
    plasma-wayland-protocols dbus-daemon dbus-bin libglib2.0-bin python3-dbus)

vexilo_install_packages() {
    local missing=()
    local pkg native
    native=$(dpkg --print-architecture)
    for pkg in "$@"; do
        if [[ $pkg == *:* ]]; then
            dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q "^install ok installed" || missing+=("$pkg")
        else
            # A name without an architecture is the machine's own package; a foreign twin of a
            # package that has no two architectures side by side does not stand in for it.
            dpkg-query -W -f='${Status} ${Architecture}\n' "$pkg" 2>/dev/null |
                grep -Eq "^install ok installed ($native|all)\$" || missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

# vexilo_build FOLDER [CMAKE_OPTION...] [--target TARGET...]: configures the build folder and
# builds the targets named, or everything.
vexilo_build() {
    local dir=$1
    shift
    local options=() targets=()
    while [ $# -gt 0 ]; do
        if [ "$1" = --target ]; then
            shift
            targets=("$@")
            break
        fi
        options+=("$1")
        shift
    done
    cmake -S "$vexilo_root" -B "$dir" "${options[@]}" || return 1
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"
    else
        cmake --build "$dir" -j"$(nproc)"
    fi
}

# vexilo_start_xvfb [XVFB_OPTION...]: starts a virtual X server on a free display of its own,
# sets DISPLAY to it and vexilo_xvfb_pid to the server's process.
vexilo_start_xvfb() {
    local display_file display
    display_file=$(mktemp)
    Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$display_file" >/dev/null 2>&1 &
    vexilo_xvfb_pid=$!
    for _ in $(seq 200); do
        [ -s "$display_file" ] && break
        kill -0 "$vexilo_xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    display=$(head -n1 "$display_file")
    rm -f "$display_file"
    if [ -z "$display" ]; then
        echo "The virtual X server did not start" >&2
        return 1
    fi
    export DISPLAY=:$display
}
