# Sourced by the benchmarks that count a program's frames from the outside with libswapcount.so.
# They set build (the build folder), counter (the counter's file) and seconds first.

# An awk function for the scripts' summaries: median(a, n) of a[1..n], which it sorts.
swapcount_median='
    function median(a, n,    i, j, t) {
        for (i = 2; i <= n; ++i)
            for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }'

# swapcount_read: prints "first_ns frames cpu_ns last_ns" as the counter stands now.
swapcount_read() {
    od -An -t d8 -N 32 "$counter" 2>/dev/null | tr -s ' \n' ' '
}

# swapcount_run NAME COMMAND...: runs the command with the counter loaded until its first frame,
# then, after 2 s, for the given seconds, and ends it. Prints "startup_ms cpu_ms_per_frame
# frames_per_second peak_MB": start to first frame, CPU time (all threads) per frame and frames
# per second over those seconds, and the process's peak memory.
swapcount_run() {
    local name=$1
    shift
    rm -f "$counter"
    local start=${EPOCHREALTIME/./}
    VEXILO_SWAP_FILE=$counter LD_PRELOAD="$build/bench/libswapcount.so" "$@" >/dev/null 2>&1 &
    local pid=$!
    local first=0 frames=0 cpu=0 last=0 tries=0
    while [ "$frames" -eq 0 ]; do
        sleep 0.01
        read -r first frames cpu last <<<"$(swapcount_read)" || true
        frames=${frames:-0}
        tries=$((tries + 1))
        if [ "$tries" -gt 6000 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "$name: no frame" >&2
            kill "$pid" 2>/dev/null || true
            return 1
        fi
    done
    sleep 2
    local frames1 cpu1 frames2 cpu2 t1 t2 x peak
    read -r x frames1 cpu1 t1 <<<"$(swapcount_read)"
    sleep "$seconds"
    read -r x frames2 cpu2 t2 <<<"$(swapcount_read)"
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v s="$start" -v f="$first" -v n=$((frames2 - frames1)) -v c=$((cpu2 - cpu1)) -v t=$((t2 - t1)) -v p="$peak" \
        'BEGIN { printf "%.0f %.2f %.1f %.0f\n", (f - s * 1000) / 1e6, c / n / 1e6, n / (t / 1e9), p / 1024 }'
}
