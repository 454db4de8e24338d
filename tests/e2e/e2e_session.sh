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
cleanup() {
    stop_processes
    rm -rf "$work"
}
trap cleanup EXIT
scenario=""
fail() {
    echo "FAIL ($scenario): $*"
    [ -f "$work/rotafor.log" ] && cat "$work/rotafor.log"
    exit 1
}

# wait_for WHAT TENTHS COMMAND...: polls every 0.1 s, fails after TENTHS tries.
wait_for() {
    local what=$1 tries=$2 i
    shift 2
    for ((i = 0; i < tries; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "timed out waiting for $what"
}
