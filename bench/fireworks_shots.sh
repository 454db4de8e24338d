#!/usr/bin/env bash
# Takes screenshots of the win fireworks over the benchmark's stage on a bare Xvfb display of
# each size, to look at: OUT/fireworks-WxH-Ns.png at about N seconds into the first show (peony).
# Usage: fireworks_shots.sh FIREWORKS_BENCH OUT [WxH ...]
set -euo pipefail
bench=$1
out=$2
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024x768 1920x1080 3840x2160)
mkdir -p "$out"
work=$(mktemp -d)
# A server of its own that answers and never resets between the runs on it.
source "$(dirname "$(readlink -f "$0")")/../tests/support/x_server.sh"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid=""
bench_pid=""
cleanup() {
    [ -n "$bench_pid" ] && kill "$bench_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for size in "${sizes[@]}"; do
    start_x_server 100 "$work/xvfb.log" Xvfb -screen 0 "${size}x24" ||
        { echo "no Xvfb display for $size" >&2; exit 1; }
    xvfb_pid=$x_server_pid
    display=${DISPLAY#:}
    # The benchmark lets its stage settle for 0.5 s, then plays the show.
    DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$bench" 1 >/dev/null &
    bench_pid=$!
    start=$(date +%s.%N)
    for moment in 1.2 2.2 3.3; do
        sleep "$(awk -v s="$start" -v m="$moment" -v now="$(date +%s.%N)" 'BEGIN { d = s + 0.8 + m - now; print (d > 0 ? d : 0) }')"
        DISPLAY=":$display" xwd -root -silent >"$work/shot-$moment.xwd"
    done
    for moment in 1.2 2.2 3.3; do
        convert "xwd:$work/shot-$moment.xwd" "$out/fireworks-$size-${moment}s.png"
    done
    wait "$bench_pid" || true
    bench_pid=""
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
