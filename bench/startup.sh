#!/bin/bash
# Start-up and frame cost of Vexilo.scr /s against the reference program, side by side on the
# current X display: alternating, three rounds. Each run is timed from its start to its first
# frame, then, after 2 s, its CPU time (all threads) per frame is taken over 20 s. The frames
# are counted by libswapcount.so, loaded into both programs. Last, how soon /p ends with a handle
# that names no window, and with a host window that goes before the preview's first frame.
# A third argument names another Vexilo.scr (one built before a change, say), which then runs in
# the same rounds, in a folder of its own.
#   bench/startup.sh BUILD_FOLDER [seconds] [OTHER_VEXILO_SCR]
set -e
build=$1
seconds=${2:-20}
other=$3
rounds=3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A folder of its own, without a settings file: the built-in flag, no camera.
cp "$build/Vexilo.scr" "$work/"
programs=(reference vexilo)
if [ -n "$other" ]; then
    mkdir "$work/other"
    cp "$other" "$work/other/Vexilo.scr"
    programs+=(other)
fi
counter="$work/counter"

. "$(dirname "$0")/swapcount.sh"

printf '%-7s %-10s %12s %15s %8s\n' round program "start ms" "CPU ms/frame" "frames/s"
: >"$work/results"
for round in $(seq "$rounds"); do
    for name in "${programs[@]}"; do
        if [ "$name" = reference ]; then
            line=$(swapcount_run "$name" "$build/bench/flagreference")
        elif [ "$name" = other ]; then
            line=$(swapcount_run "$name" "$work/other/Vexilo.scr" /s)
        else
            line=$(swapcount_run "$name" "$work/Vexilo.scr" /s)
        fi
        echo "$name $line" >>"$work/results"
        read -r startup cpu fps _ <<<"$line"
        printf '%-7s %-10s %12s %15s %8s\n' "$round" "$name" "$startup" "$cpu" "$fps"
    done
done

# The medians of the rounds, and Vexilo's ratios to the reference.
awk "$swapcount_median"'
    { k = ++count[$1]; start[$1, k] = $2; cpu[$1, k] = $3 }
    END {
        for (p in count) {
            for (k = 1; k <= count[p]; ++k) { s[k] = start[p, k]; c[k] = cpu[p, k] }
            ms[p] = median(s, count[p]); mc[p] = median(c, count[p])
        }
        printf "median start to first frame: reference %.0f ms, Vexilo %.0f ms: ratio %.2f (target 1.20 at most: %s)\n",
            ms["reference"], ms["vexilo"], ms["vexilo"] / ms["reference"], ms["vexilo"] <= 1.2 * ms["reference"] ? "met" : "MISSED"
        printf "median CPU per frame: reference %.2f ms, Vexilo %.2f ms: ratio %.2f (target 1.20 at most: %s)\n",
            mc["reference"], mc["vexilo"], mc["vexilo"] / mc["reference"], mc["vexilo"] <= 1.2 * mc["reference"] ? "met" : "MISSED"
        if ("other" in count) {
            printf "the other Vexilo.scr: median start to first frame %.0f ms: ratio %.2f; CPU per frame %.2f ms: ratio %.2f\n",
                ms["other"], ms["other"] / ms["reference"], mc["other"], mc["other"] / mc["reference"]
        }
    }' "$work/results"

# The preview given a handle that names no window: it waits two seconds for the window, then
# ends with exit code 1.
for round in $(seq "$rounds"); do
    start=${EPOCHREALTIME/./}
    code=0
    "$work/Vexilo.scr" /p 4194303 >/dev/null 2>&1 || code=$?
    end=${EPOCHREALTIME/./}
    echo "/p with a handle that names no window: ended after $(((end - start) / 1000)) ms, exit code $code"
done

# The preview whose host window goes the moment the preview's window is inside it, before the
# first frame: it ends at its first timer tick, with exit code 0.
for round in $(seq "$rounds"); do
    read -r ms code <<<"$("$build/bench/hostgone" "$work/Vexilo.scr")"
    echo "/p whose host goes as the preview enters it: ended after $ms ms, exit code $code"
done
