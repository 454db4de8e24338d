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

# Two monitors on one X screen, as Qt sees a laptop with a projector: the laptop 1920x1080 and
# primary, the projector 1280x720 right of it, on Xorg's dummy driver (as root). Exits 77 where
# that server cannot start here. Needs x_server.sh.
start_two_monitors() {
    cat >"$work/xorg.conf" <<'CONF'
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 3200 1080
    EndSubSection
EndSection
CONF
    start_x_server 150 "$work/xorg.out" Xorg -config "$work/xorg.conf" -logfile "$work/xorg.log" ||
        { echo "SKIP: Xorg with the dummy driver could not start here"; exit 77; }
    pids+=("$x_server_pid")
    xrandr --newmode 1280x720_e2e 74.25 1280 1390 1430 1650 720 725 730 750 >/dev/null 2>&1 || true
    xrandr --addmode DUMMY1 1280x720 2>/dev/null || xrandr --addmode DUMMY1 1280x720_e2e
    xrandr --addmode DUMMY0 1920x1080 2>/dev/null || true
    xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary \
        --output DUMMY1 --mode "$(xrandr | awk '/DUMMY1/{f=1} f&&/1280x720/{print $1; exit}')" \
        --pos 1920x0
    [ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ] ||
        fail "no two monitors: $(xrandr --listmonitors)"
}
