# Shared by the end-to-end scripts (sourced, not run): a scratch folder $work with its own
# XDG_RUNTIME_DIR, the processes in $pids stopped on exit in reverse order, fail MESSAGE
# (prints the scenario and Rotafor's log) and wait_for, a bounded poll.
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=()
stop_processes() {
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}
# Takes PID out of $pids (a process the script has already stopped itself).
forget_pid() {
    local i
    for i in "${!pids[@]}"; do [ "${pids[i]}" != "$1" ] || unset 'pids[i]'; done
    pids=("${pids[@]}")
}
sound_server=""
cleanup() {
    stop_processes
    if [ -n "$sound_server" ]; then
        kill "$sound_server" 2>/dev/null || true
        wait "$sound_server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
scenario=""
fail() {
    echo "FAIL ($scenario): $*"
    [ -f "$work/rotafor.log" ] && cat "$work/rotafor.log"
    [ -s "$work/openbox.log" ] && echo "openbox:" && cat "$work/openbox.log"
    exit 1
}

# wait_for WHAT TENTHS COMMAND...: polls every 0.1 s, fails after TENTHS tries. Each wait's
# time and tries go to $E2E_WAIT_LOG when it is set (the figures under load in
# tests/README.md come from there), and a wait that needed more than half of its tries is
# printed.
wait_for() {
    local what=$1 tries=$2 i start=${EPOCHREALTIME/[.,]/} waited
    shift 2
    for ((i = 1; i <= tries; i++)); do
        if "$@" >/dev/null 2>&1; then
            waited=$(((${EPOCHREALTIME/[.,]/} - start) / 1000))
            [ -z "${E2E_WAIT_LOG:-}" ] || echo "$i $tries $waited $what" >>"$E2E_WAIT_LOG"
            [ $((i * 2)) -le "$tries" ] ||
                echo "slow: $what after $waited ms, try $i of $tries"
            return 0
        fi
        sleep 0.1
    done
    waited=$(((${EPOCHREALTIME/[.,]/} - start) / 1000))
    [ -z "${E2E_WAIT_LOG:-}" ] || echo "$tries $tries $waited $what TIMED OUT" >>"$E2E_WAIT_LOG"
    fail "timed out waiting for $what ($waited ms, $tries tries)"
}

# Starts openbox on the X screen DISPLAY_NAME (default $DISPLAY) and waits until it manages it.
window_manager_on() { xprop -display "$1" -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
start_openbox() {
    local on=${1:-$DISPLAY}
    DISPLAY="$on" openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for "openbox on $on" 300 window_manager_on "$on"
}

# A sound output as an event PC has one: a private PulseAudio server with a null sink, for
# the whole script (its scenarios stop their processes, not this). Without any output Rotafor
# tells the operator after the first draw, in a box, that no sound can be heard.
start_sound_output() {
    local socket="$work/pulse.socket"
    printf '%s\n' "load-module module-native-protocol-unix auth-anonymous=1 socket=$socket" \
        "load-module module-null-sink sink_name=nullsink" "set-default-sink nullsink" \
        >"$work/pulse.pa"
    HOME="$work" pulseaudio -n -F "$work/pulse.pa" --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no --disable-shm=yes --log-target=file:"$work/pulse.log" &
    sound_server=$!
    export PULSE_SERVER=unix:$socket
    wait_for "the sound server" 300 pactl info
}
