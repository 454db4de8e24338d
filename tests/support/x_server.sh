# shellcheck shell=bash
# Starts an X server of the test's own and waits until it answers (sourced by the scripts
# that need a real display, not run).
#
#   start_x_server TENTHS LOG SERVER [ARGUMENT...]
#
# runs SERVER ARGUMENT... -displayfd -noreset -nolisten tcp in the background, sets
# x_server_pid and exports DISPLAY once the server has written its number and a client has
# been served. Returns 1 (the server's messages in LOG) when the server ended or did not
# answer within TENTHS tenths of a second.
#
# Why each option:
# - -displayfd: the server takes the first free display number itself, atomically (its
#   abstract socket), and writes it only once it takes clients. Picking a number from the
#   lock files in /tmp and starting a server on it races with every other server started at
#   the same time: the loser exits, but its script may meanwhile reach the winner on that
#   number and run its test there. Servers started with -displayfd write no lock file at all,
#   so lock files cannot tell which numbers are taken.
# - -noreset: without it the server resets whenever its last client leaves, and a client that
#   connects in that moment is dropped ("could not connect to display"). Every script has such
#   moments: a probe such as `xdotool getdisplaygeometry` leaves just as the program connects,
#   or one program ends as the next starts. Measured: two loops of 400 xdotool probes each on
#   one Xvfb lost 12 of 800 connections without -noreset and none with it.
start_x_server() {
    local tenths=$1 log=$2 number_file i
    shift 2
    number_file=$(mktemp "${TMPDIR:-/tmp}/x-display.XXXXXX") || return 1
    "$@" -displayfd 3 -noreset -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
    x_server_pid=$!
    for ((i = 0; i < tenths; i++)); do
        # The number is whole once its line has ended.
        if [ "$(wc -l <"$number_file")" -ge 1 ]; then
            DISPLAY=":$(head -1 "$number_file")"
            export DISPLAY
            if xdotool getdisplaygeometry >/dev/null 2>&1; then
                rm -f "$number_file"
                return 0
            fi
        fi
        kill -0 "$x_server_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$number_file"
    kill "$x_server_pid" 2>/dev/null
    wait "$x_server_pid" 2>/dev/null
    x_server_pid=""
    return 1
}
