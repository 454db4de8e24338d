#!/bin/sh
# Runs a program with the xcb platform on a private Xvfb display of two X screens (a laptop
# panel and a projector), then stops the display.
# Usage: run_on_xvfb.sh PROGRAM [ARGUMENT...]
set -u

runtime_dir=$(mktemp -d) || exit 1
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR="$runtime_dir"
xvfb_pid=
program_pid=

stop_display() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$runtime_dir"
}
trap stop_display EXIT
trap 'exit 130' INT TERM

# Takes the first free display number from 91 to 99; a number another server grabbed in the
# meantime makes this Xvfb exit, and the next one is tried.
for number in 91 92 93 94 95 96 97 98 99; do
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -nolisten tcp -screen 0 1280x1024x24 -screen 1 1024x768x24 >"$runtime_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    tries=0
    while kill -0 "$xvfb_pid" 2>/dev/null && [ "$tries" -lt 100 ]; do
        if DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1; then
            export DISPLAY=":$number"
            break 2
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
done

if [ -z "$xvfb_pid" ]; then
    echo "no Xvfb display could be started" >&2
    cat "$runtime_dir/xvfb.log" >&2
    exit 1
fi

# In the background, so that a signal to this script stops the program and the display at once.
QT_QPA_PLATFORM=xcb "$@" &
program_pid=$!
wait "$program_pid"
status=$?
program_pid=
exit "$status"
