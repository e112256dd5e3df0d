# Sourced by the scripts: installs, through apt, the Debian packages the build and the tests
# need and the machine lacks. Usage: vexilo_install_packages pkg...
vexilo_packages=(
    cmake make g++ pkg-config
    qtbase5-dev qtmultimedia5-dev libqt5multimedia5-plugins
    libgl-dev libgl1-mesa-dri libxcb1-dev libxcb-xtest0-dev libxcb-xfixes0-dev
    xvfb xauth fonts-dejavu-core
    # Qt's camera backend: GStreamer's camera bin and the video-for-Linux source, and the X
    # video sinks. Without those, each camera object makes the backend try every sink, kmssink
    # too, which on a machine without a DRM device polls for one for over a second, twice.
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-x
)

# What scripts/package-deb and scripts/test-deb need besides: the package tools, and checkers of
# XScreenSaver's description and of the desktop entry.
vexilo_package_packages=(dpkg-dev file fakeroot lintian libxml2-utils desktop-file-utils)

vexilo_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

vexilo_build() {
    local dir=$1
    shift
    cmake -S "$vexilo_root" -B "$dir" "$@" || return 1
    cmake --build "$dir" -j"$(nproc)"
}
