#!/usr/bin/env bash
# Runs fireworks_standin_bench on a bare Xvfb display of each size, in rounds, and prints the medians of
# each figure and the CPU per frame of every size against the first size's.
# Usage: [ROUNDS=N] [BENCH_BEFORE=DIR] fireworks_standin_bench.sh FIREWORKS_BENCH [SHOWS] [WxH ...]
# Example: ROUNDS=3 BENCH_BEFORE=/tmp/fw-before \
#          bench/fireworks_standin_bench.sh build/release/bench/fireworks_standin_bench 4 1920x1080 3840x2160
# With BENCH_BEFORE, DIR/fireworks_standin_bench runs on the same display right before or after (the
# order alternates by round), so that both versions meet the same load.
set -euo pipefail
bench=$1
shows=${2:-6}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
rounds=${ROUNDS:-1}
versions=(after)
declare -A binary=([after]="$bench")
if [ -n "${BENCH_BEFORE:-}" ]; then
    versions=(before after)
    binary[before]="$BENCH_BEFORE/fireworks_standin_bench"
fi

work=$(mktemp -d)
# A server of its own that answers and never resets between the runs on it.
source "$(dirname "$(readlink -f "$0")")/../tests/support/x_server.sh"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
    order=("${versions[@]}")
    if [ $((round % 2)) -eq 0 ] && [ ${#versions[@]} -eq 2 ]; then
        order=(after before)
    fi
    for size in "${sizes[@]}"; do
        start_x_server 100 "$work/xvfb.log" Xvfb -screen 0 "${size}x24" ||
            { echo "no Xvfb display for $size" >&2; exit 1; }
        xvfb_pid=$x_server_pid
        display=${DISPLAY#:}
        server_ticks() { awk '{ print $14 + $15 }' "/proc/$xvfb_pid/stat"; }
        for version in "${order[@]}"; do
            ticks_before=$(server_ticks)
            DISPLAY=":$display" QT_QPA_PLATFORM=xcb "${binary[$version]}" "$shows" >"$work/result"
            frames=$(sed -n 's/.* frames \([0-9]*\) .*/\1/p' "$work/result")
            server=$(awk -v t=$(($(server_ticks) - ticks_before)) -v f="$frames" \
                -v hz="$(getconf CLK_TCK)" 'BEGIN { ms = 0; if (f > 0) ms = 1000 * t / hz / f; printf "%.2f", ms }')
            echo "round $round $version $(cat "$work/result")  X server CPU per frame $server ms"
            echo "$version $size $(sed -n 's/.* fps \([0-9.]*\) .* p50 \([0-9.]*\) ms  p99 \([0-9.]*\) ms  max \([0-9.]*\) ms  process CPU \([0-9.]*\) %  CPU per frame \([0-9.]*\) ms/\1 \2 \3 \4 \5 \6/p' "$work/result") $server" >>"$work/table"
        done
        kill "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# Medians over the rounds: version size fps p50 p99 max cpu% cpu/frame server/frame.
echo "medians of $rounds round(s):"
for version in "${versions[@]}"; do
    first=""
    for size in "${sizes[@]}"; do
        line=$(awk -v v="$version" -v s="$size" '
            function median(column,   n, i, j, t, values) {
                n = 0
                for (i = 1; i <= rows; ++i) values[++n] = data[i, column]
                for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j)
                    if (values[j] < values[i]) { t = values[i]; values[i] = values[j]; values[j] = t }
                return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
            }
            $1 == v && $2 == s { ++rows; for (c = 3; c <= 9; ++c) data[rows, c] = $c + 0 }
            END {
                printf "%.1f %.1f %.1f %.1f %.1f %.2f %.2f", median(3), median(4), median(5),
                    median(6), median(7), median(8), median(9)
            }' "$work/table")
        read -r fps p50 p99 max cpu perframe server <<<"$line"
        [ -n "$first" ] || first=$perframe
        ratio=$(awk -v a="$perframe" -v b="$first" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
        echo "  $version $size: fps $fps  interval p50 $p50 / p99 $p99 / max $max ms  process CPU $cpu %" \
            " CPU per frame $perframe ms (X server $server ms), ${ratio}x that at ${sizes[0]}"
    done
done
