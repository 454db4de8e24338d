#!/usr/bin/env bash
# The data folder at start-up, on a real X display. One program per data folder: while one Rotafor runs on a folder, a
# second one on the same --data-dir shows why in a box (and on the standard error), exits with
# 1 and writes nothing. The same when the lock file cannot be opened (a symbolic link, a file
# of mode 000 that belongs to another user). A data folder that cannot be made is told and
# refused; a read-only one (a write-protected stick, made with a read-only bind mount where
# the system allows one) is used and told: results cannot be saved there.
# Usage: data_folder_start_test.sh ROTAFOR
set -euo pipefail
rotafor=$1

# A scratch folder, cleanup of the processes started, fail and wait_for.
source "$(dirname "$(readlink -f "$0")")/../e2e/e2e_session.sh"
source "$(dirname "$(readlink -f "$0")")/../support/x_server.sh"

start_x_server 300 "$work/xvfb.log" Xvfb -screen 0 1024x768x24 ||
    fail "no X display: $(cat "$work/xvfb.log")"
pids+=("$x_server_pid")
export QT_QPA_PLATFORM=xcb

stage_shown() { xdotool search --onlyvisible --name '^Rotafor [0-9]' >/dev/null; }
box_shown() { xdotool search --onlyvisible --name '^Rotafor信息提示$' >/dev/null; }
snapshot() { (cd "$data" && ls -lAR --time-style=full-iso && sha256sum config.a); }

run_case() {
    scenario=$1
    data="$work/data-$scenario"
    mkdir -p "$data"
    printf '[zbt]\r\n一=5\r\n界面大小=窗口\r\n' | iconv -f UTF-8 -t GBK >"$data/config.a"
    "$2" "$data"

    "$rotafor" --data-dir "$data" >"$work/rotafor.log" 2>&1 &
    local first=$!
    pids+=($first)
    wait_for "the first stage" 150 stage_shown
    local before
    before=$(snapshot)

    local status=0
    "$rotafor" --data-dir "$data" >"$work/second.log" 2>&1 &
    local second=$!
    wait_for "the second program's box" 150 box_shown
    grep -q "这个数据文件夹已经有一个 Rotafor 在使用" "$work/second.log" ||
        fail "the second program did not say why: $(cat "$work/second.log")"
    grep -qF "$data" "$work/second.log" || fail "the message does not name the folder"
    local box
    box=$(xdotool search --onlyvisible --name "^Rotafor信息提示$" | tail -1)
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
    wait "$second" || status=$?
    [ "$status" = 1 ] || fail "the second program ended with $status, not 1"
    [ "$(snapshot)" = "$before" ] || fail "the second program changed the data folder"
    kill "$first"
    wait "$first" 2>/dev/null || true
    forget_pid "$first"
    echo "$scenario: passed"
}

nothing() { :; }
lock_file_a_link() { ln -s /nonexistent/elsewhere "$1/.rotafor.lock"; }
lock_file_of_another_user() {
    : >"$1/.rotafor.lock"
    chmod 000 "$1/.rotafor.lock"
    if [ "$(id -u)" = 0 ]; then chown nobody "$1/.rotafor.lock"; fi
}

run_case plain nothing
run_case lock-file-a-link lock_file_a_link
run_case lock-file-of-another-user lock_file_of_another_user

# A data folder that cannot be made: told in Chinese with the folder and the reason, exit 1.
scenario=unusable-folder
: >"$work/a-file"
status=0
"$rotafor" --data-dir "$work/a-file/Rotafor" >"$work/second.log" 2>&1 &
second=$!
wait_for "the box about the folder" 150 box_shown
grep -q "数据文件夹无法建立" "$work/second.log" || fail "not told: $(cat "$work/second.log")"
grep -qF "$work/a-file/Rotafor" "$work/second.log" || fail "the message does not name the folder"
box=$(xdotool search --onlyvisible --name "^Rotafor信息提示$" | tail -1)
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
wait "$second" || status=$?
[ "$status" = 1 ] || fail "ended with $status, not 1"
echo "$scenario: passed"

scenario=read-only-folder
data="$work/data-read-only"
mkdir -p "$data/奖品图片"
printf '[zbt]\r\n一=5\r\n界面大小=窗口\r\n' | iconv -f UTF-8 -t GBK >"$data/config.a"
if unshare -m true 2>/dev/null; then
    before=$(snapshot)
    unshare -m sh -c 'mount --bind -o ro "$1" "$1" && exec "$2" --data-dir "$1"' sh "$data" \
        "$rotafor" >"$work/rotafor.log" 2>&1 &
    first=$!
    pids+=($first)
    wait_for "the box about the read-only folder" 150 box_shown
    grep -q "数据文件夹不能写入" "$work/rotafor.log" || fail "not told: $(cat "$work/rotafor.log")"
    grep -q "\-\-data-dir" "$work/rotafor.log" || fail "no way to choose another folder told"
    box=$(xdotool search --onlyvisible --name "^Rotafor信息提示$" | tail -1)
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
    wait_for "the stage on the read-only folder" 150 stage_shown
    kill "$first"
    wait "$first" 2>/dev/null || true
    [ "$(snapshot)" = "$before" ] || fail "the read-only folder changed"
    echo "$scenario: passed"
else
    echo "$scenario: skipped (no mount namespace here)"
fi
echo "data folder at start-up: done, 0 failed"
