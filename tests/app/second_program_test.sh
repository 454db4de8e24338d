#!/usr/bin/env bash
# A second Rotafor on a data folder that one already uses: it tells the operator which folder
# is taken (a box, and the same words on stderr), exits 1 once the box is answered and writes
# nothing; the first goes on. On an X display the script starts itself, since the box waits
# for an answer.
#   second_program_test.sh ROTAFOR
set -euo pipefail
rotafor=$1

# A scratch folder, cleanup of the processes started, fail and wait_for.
source "$(dirname "$(readlink -f "$0")")/../e2e/e2e_session.sh"
source "$(dirname "$(readlink -f "$0")")/../support/x_server.sh"
scenario="second program"

start_x_server 300 "$work/xvfb.log" Xvfb -screen 0 1024x768x24 ||
    fail "no X display: $(cat "$work/xvfb.log")"
pids+=("$x_server_pid")
export QT_QPA_PLATFORM=xcb

# A folder whose name needs more than ASCII.
data="$work/抽奖 数据"
mkdir -p "$data/奖品图片"
printf '[zbt]\r\n一=3\r\n界面大小=窗口\r\n' | iconv -f UTF-8 -t GBK >"$data/config.a"
printf '[zjjg]\r\nj1=2\r\n' >"$data/jieguo.a"

windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null; }
"$rotafor" --data-dir "$data" >"$work/rotafor.log" 2>&1 &
first=$!
pids+=($first)
wait_for "the first program's stage" 600 windows_of "$first"

snapshot() { (cd "$data" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec sha256sum {} + | sort); }
before=$(snapshot)

"$rotafor" --data-dir "$data" >"$work/second.out" 2>"$work/second.err" &
second=$!
pids+=($second)
# Sets `box`; a search that meets a window just gone is repeated like any wait.
find_box() { box=$(windows_of "$second") && [ -n "$box" ]; }
wait_for "a window of the second program" 600 find_box
sleep 0.5 # a stage would be shown right after the lock was taken
wait_for "the second program's windows" 50 find_box
[ "$(xdotool getwindowname "$box")" = "Rotafor信息提示" ] ||
    fail "the second program shows windows other than the box: $(for w in $box; do xdotool getwindowname "$w"; done)"
xdotool windowfocus --sync "$box"
xdotool key Return
ended() { ! kill -0 "$second" 2>/dev/null; }
wait_for "the second program to end after its box" 300 ended
status=0
wait "$second" || status=$?
[ "$status" = 1 ] || fail "the second program exited with $status, not 1"

grep -qF "这个数据文件夹已经有一个 Rotafor 在使用" "$work/second.err" ||
    fail "the second program did not say that the folder is taken: $(cat "$work/second.err")"
grep -qF "文件夹：$data" "$work/second.err" ||
    fail "the second program did not name the folder: $(cat "$work/second.err")"
after=$(snapshot)
[ "$before" = "$after" ] || fail "the data folder changed: $(diff <(echo "$before") <(echo "$after"))"
kill -0 "$first" 2>/dev/null || fail "the first program ended"
wait_for "the first program's stage still there" 50 windows_of "$first"
echo "second program: 1 passed, 0 failed"
