#!/usr/bin/env bash
# Runs a program with the xcb platform on a private Xvfb display of two X screens (a laptop
# panel and a projector), then stops the display.
# Usage: run_on_xvfb.sh PROGRAM [ARGUMENT...]
set -u

runtime_dir=$(mktemp -d) || exit 1
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR="$runtime_dir"
x_server_pid=
program_pid=

stop_display() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null
    fi
    if [ -n "$x_server_pid" ]; then
        kill "$x_server_pid" 2>/dev/null
        wait "$x_server_pid" 2>/dev/null
    fi
    rm -rf "$runtime_dir"
}
trap stop_display EXIT
trap 'exit 130' INT TERM

source "$(dirname "$(readlink -f "$0")")/../../support/x_server.sh"
if ! start_x_server 300 "$runtime_dir/xvfb.log" Xvfb -screen 0 1280x1024x24 -screen 1 1024x768x24; then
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
