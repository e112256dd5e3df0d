#!/bin/bash
# Vexilo.scr /s on the current X display with the built-in flag and with a 24 and a 48
# megapixel JPEG of the user's own (made by photogen), side by side: three rounds, each run
# timed from its start to its first frame (which already shows the picture: the view reads it
# before it draws), then, after 2 s, its CPU time per frame and its frames per second over a few
# seconds, and last its peak memory. Frames are counted by libswapcount.so.
# A second argument names another Vexilo.scr (one built before a change, say), which then runs
# in the same rounds.
#   bench/photos.sh BUILD_FOLDER [OTHER_VEXILO_SCR] [seconds]
set -e
build=$1
other=$2
seconds=${3:-10}
rounds=3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/photogen" 6000 4000 "$work/24mp.jpg"
"$build/bench/photogen" 8000 6000 "$work/48mp.jpg"
programs=(vexilo)
[ -z "$other" ] || programs+=(other)
# A folder for each program and picture, with the picture named in its settings file.
for program in "${programs[@]}"; do
    for picture in builtin 24mp 48mp; do
        mkdir -p "$work/$program-$picture"
        if [ "$program" = other ]; then cp "$other" "$work/$program-$picture/Vexilo.scr"; else cp "$build/Vexilo.scr" "$work/$program-$picture/"; fi
        [ "$picture" = builtin ] || printf '[General]\nFilename=%s\n' "$work/$picture.jpg" >"$work/$program-$picture/Vexilo.ini"
    done
done
counter="$work/counter"
. "$(dirname "$0")/swapcount.sh"
run() {
    swapcount_run "$1" "$1/Vexilo.scr" /s
}

printf '%-6s %-8s %-8s %10s %14s %9s %9s\n' round program picture "start ms" "CPU ms/frame" frames/s "peak MB"
: >"$work/results"
for round in $(seq "$rounds"); do
    for program in "${programs[@]}"; do
        for picture in builtin 24mp 48mp; do
            line=$(run "$work/$program-$picture")
            echo "$program $picture $line" >>"$work/results"
            read -r startup cpu fps peak <<<"$line"
            printf '%-6s %-8s %-8s %10s %14s %9s %9s\n' "$round" "$program" "$picture" "$startup" "$cpu" "$fps" "$peak"
        done
    done
done

# The medians, and each picture against the built-in flag of the same program.
awk "$swapcount_median"'
    { key = $1 " " $2; k = ++count[key]; v[key, 1, k] = $3; v[key, 2, k] = $4; v[key, 3, k] = $5; v[key, 4, k] = $6 }
    END {
        split("vexilo other", progs, " ")
        for (pi = 1; pi <= 2; ++pi) {
            p = progs[pi]
            if (!((p " builtin") in count)) continue
            for (key in count) for (m = 1; m <= 4; ++m) {
                for (k = 1; k <= count[key]; ++k) a[k] = v[key, m, k]
                med[key, m] = median(a, count[key])
            }
            b = p " builtin"
            printf "%s, medians: built-in flag: first frame %.0f ms, CPU %.2f ms/frame, %.1f frames/s, peak %.0f MB\n",
                p, med[b, 1], med[b, 2], med[b, 3], med[b, 4]
            split("24mp 48mp", pics, " ")
            for (qi = 1; qi <= 2; ++qi) {
                q = p " " pics[qi]
                printf "  %s JPEG: first frame %.0f ms (%.2f times), CPU %.2f ms/frame (%.2f times), %.1f frames/s, peak %.0f MB (%+.0f MB)\n",
                    pics[qi], med[q, 1], med[q, 1] / med[b, 1], med[q, 2], med[q, 2] / med[b, 2], med[q, 3], med[q, 4], med[q, 4] - med[b, 4]
            }
        }
    }' "$work/results"
