#!/usr/bin/env bash
# A real draw on a real X display: start Rotafor under Xvfb, press "开始" and "停止" with the
# mouse, wait for the fireworks to end and check the win in the results file.
# Usage: draw_e2e.sh ROTAFOR [SCREENSHOT_DIR]
set -euo pipefail
rotafor=$1
shots=${2:-}
width=1280
height=800

work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

display=""
for n in $(seq 71 89); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1 && { display=":$n"; break; }
        sleep 0.1
    done
    [ -n "$display" ] && break
done
[ -n "$display" ] || fail "no X display could be started"
export DISPLAY=$display

# Slot 2 has one prize, slot 3 has fifty. The first draw is armed with Shift+Q, so it must
# give the first candidate, slot 2; the second draw can then only give slot 3. Effects stay on.
data="$work/data"
mkdir -p "$data"
printf '[zbt]\r\n\xd2\xbb=0\r\n\xb6\xfe=1\r\n\xc8\xfd=50\r\n' >"$data/config.a"

QT_QPA_PLATFORM=xcb "$rotafor" --data-dir "$data" >"$work/rotafor.log" 2>&1 &
rotafor_pid=$!
pids+=($rotafor_pid)
for _ in $(seq 100); do
    xdotool search --name '^Rotafor' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --name '^Rotafor' >/dev/null 2>&1 || { cat "$work/rotafor.log"; fail "no stage window"; }
sleep 1

# The wheel is centred, 400 x 400 at top 160; the centre label stands at 152,145 in it.
x=$(( (width - 400) / 2 + 152 + 48 ))
y=$(( 160 + 145 + 56 ))
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" || true; }

draw_once() {
    xdotool mousemove "$x" "$y" click 1
    sleep 1.5
    shot "spinning$1"
    xdotool mousemove "$x" "$y" click 1
    sleep 1
    shot "fireworks$1"
    sleep 4
    shot "winner$1"
}

shot stage
xdotool key shift+q
draw_once 1
draw_once 2

kill -0 "$rotafor_pid" 2>/dev/null || { cat "$work/rotafor.log"; fail "Rotafor ended"; }
results=$(tr -d '\r' <"$data/jieguo.a" 2>/dev/null || true)
echo "$results"
grep -qx 'j2=1' <<<"$results" || { cat "$work/rotafor.log"; fail "the armed draw did not give slot 2"; }
grep -qx 'j3=1' <<<"$results" || { cat "$work/rotafor.log"; fail "the second draw did not give slot 3"; }
echo "e2e draw: 1 passed, 0 failed"
