#!/usr/bin/env bash
# Runs fireworks_bench on a bare Xvfb display of each size, one after the other.
# Usage: fireworks_bench.sh FIREWORKS_BENCH [SHOWS] [WxH ...]
# Example: bench/fireworks_bench.sh build/release/bench/fireworks_bench 6 1920x1080 3840x2160
set -euo pipefail
bench=$1
shows=${2:-6}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)

work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for size in "${sizes[@]}"; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    display=""
    for _ in $(seq 100); do
        display=$(cat "$work/display")
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || { echo "no Xvfb display for $size" >&2; exit 1; }
    server_ticks() { awk '{ print $14 + $15 }' "/proc/$xvfb_pid/stat"; }
    ticks_before=$(server_ticks)
    DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$bench" "$shows" | tee "$work/result"
    frames=$(sed -n 's/.* frames \([0-9]*\) .*/\1/p' "$work/result")
    echo "  X server CPU per frame $(awk -v t=$(($(server_ticks) - ticks_before)) -v f="$frames" \
        -v hz="$(getconf CLK_TCK)" 'BEGIN { ms = 0; if (f > 0) ms = 1000 * t / hz / f; printf "%.2f", ms }') ms"
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
