# Sourced by the desktop tests (test-wayland, test-gnome, test-kde), which show Vexilo on two
# 1280x720 outputs side by side and read their screenshots with the build's imagestats. They set
# work (whose stats folder is imagestats' runtime folder), build, and background, the colour of
# the desktop behind the screensaver.

# stats IMAGE [LEFT TOP WIDTH HEIGHT [RRGGBB]]: imagestats' figures for the image or a part of it.
stats() {
    env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/stats" "$build/imagestats" "$@"
}

# flag_on_both_outputs IMAGE: each output shows the flag on black, and nothing of the background;
# where one does not, flag_failure says which and its figures.
flag_failure=
flag_on_both_outputs() {
    local half figures lit colours match
    for half in 0 1; do
        figures=$(stats "$1" $((half * 1280)) 0 1280 720 "$background")
        read -r lit colours _ match <<<"$(sed 's/[a-z]*=//g' <<<"$figures")"
        if [ "$match" -ne 0 ] || [ "$lit" -lt 10 ] || [ "$lit" -gt 60 ] || [ "$colours" -lt 100 ]; then
            flag_failure="output $((half + 1)) ($figures)"
            return 1
        fi
    done
    return 0
}
