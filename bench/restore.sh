#!/bin/bash
# The settings dialog under a real window manager (openbox), minimised and restored: its frames
# per second and CPU per second over a few seconds at its first show, then again after five
# minimise-and-restore cycles, and the ratio of the two. Frames and CPU are counted by
# libswapcount.so. A second argument names another Vexilo.scr (one built before a change, say),
# measured the same way in the same run.
#   bench/restore.sh BUILD_FOLDER [OTHER_VEXILO_SCR] [seconds]
set -e
build=$1
other=$2
seconds=${3:-8}
work=$(mktemp -d)
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
counter="$work/counter"

. "$(dirname "$0")/swapcount.sh"
# Prints "frames cpu_ns wall_ns" so far.
readCounter() {
    swapcount_read | awk '{ print $2, $3, $4 }'
}

# rate: prints "frames_per_second cpu_ms_per_second" over the next few seconds.
rate() {
    local f1 c1 t1 f2 c2 t2
    read -r f1 c1 t1 <<<"$(readCounter)"
    sleep "$seconds"
    read -r f2 c2 t2 <<<"$(readCounter)"
    awk -v f=$((f2 - f1)) -v c=$((c2 - c1)) -v t=$((t2 - t1)) 'BEGIN { printf "%.1f %.0f\n", f / (t / 1e9), c / 1e6 / (t / 1e9) }'
}

# measure NAME PROGRAM: the dialog's rate at its first show and after five cycles.
measure() {
    local name=$1 program=$2
    mkdir -p "$work/$name"
    cp "$program" "$work/$name/Vexilo.scr"
    rm -f "$counter"
    VEXILO_SWAP_FILE=$counter LD_PRELOAD="$build/bench/libswapcount.so" "$work/$name/Vexilo.scr" >/dev/null 2>&1 &
    local pid=$! window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "$name: no dialog" >&2; kill "$pid"; return 1; }
    sleep 2
    local first after
    first=$(rate)
    for _ in 1 2 3 4 5; do
        xdotool windowminimize --sync "$window" 2>/dev/null
        sleep 0.5
        xdotool windowactivate --sync "$window" 2>/dev/null
        sleep 0.5
    done
    sleep 2
    after=$(rate)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    read -r fps1 cpu1 <<<"$first"
    read -r fps2 cpu2 <<<"$after"
    awk -v n="$name" -v f1="$fps1" -v c1="$cpu1" -v f2="$fps2" -v c2="$cpu2" 'BEGIN {
        printf "%-8s first show: %5.1f frames/s, %5.0f ms CPU/s; after five minimise-and-restore cycles: %5.1f frames/s, %5.0f ms CPU/s; ratios %.2f and %.2f\n",
            n, f1, c1, f2, c2, f2 / f1, c2 / c1 }'
}

echo "The settings dialog under openbox, minimised and restored five times:"
measure vexilo "$build/Vexilo.scr"
[ -z "$other" ] || measure other "$other"
