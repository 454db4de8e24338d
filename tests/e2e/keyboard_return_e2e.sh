#!/usr/bin/env bash
# The remote's keys reach the stage again after every window the operator opens and closes,
# with no click on the stage in between. TRIES times each, on its own Xvfb, bare or under
# openbox:
#   settings: password → 奖项设置 → 确定 → "设置成功！" → OK;
#   draw log: password → 中奖记录 → 关闭;
#   file dialog: password → 中奖记录 → 导出… → the file dialog cancelled → 关闭;
# and after each, PageDown starts a draw and PageDown stops it: the win must be counted.
# Exits 77 where the X server cannot start.
# Usage: keyboard_return_e2e.sh ROTAFOR bare|openbox [TRIES] [SCREENSHOT_DIR]
set -euo pipefail
rotafor=$1
mode=$2
tries=${3:-8}
shots=${4:-}

source "$(dirname "$(readlink -f "$0")")/e2e_session.sh"
start_sound_output
source "$(dirname "$(readlink -f "$0")")/../support/x_server.sh"

for tool in Xvfb xdotool xwininfo convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ "$mode" = bare ] || command -v openbox >/dev/null || { echo "SKIP: no openbox"; exit 77; }

# The screen's own pixels (Xvfb's frame buffer file), as the monitor would show them.
mkdir "$work/fb"
start_x_server 300 "$work/xvfb.log" Xvfb -screen 0 1024x768x24 -fbdir "$work/fb" ||
    { echo "SKIP: Xvfb could not start: $(cat "$work/xvfb.log")"; exit 77; }
pids+=("$x_server_pid")
if [ "$mode" = openbox ]; then
    start_openbox
fi

# Effects off: a win is followed by one quiet second instead of the fireworks.
data="$work/data"
mkdir -p "$data"
printf '[zbt]\r\n一=1000\r\n二=1000\r\n三=1000\r\n四=1000\r\n五=1000\r\n六=1000\r\n七=1000\r\n八=1000\r\n禁用特效=真\r\n界面大小=全屏\r\n' |
    iconv -f UTF-8 -t GBK >"$data/config.a"
QT_QPA_PLATFORM=xcb "$rotafor" --data-dir "$data" >"$work/rotafor.log" 2>&1 &
rotafor_pid=$!
pids+=("$rotafor_pid")

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
shown() { [ -n "$(window_named "$1")" ]; }
gone() { [ -z "$(window_named "$1")" ]; }
stage_shown() { shown '^Rotafor [0-9]'; }
wait_for "the stage" 300 stage_shown

n=0
keep() {
    n=$((n + 1))
    [ -z "$shots" ] || convert "xwd:$work/fb/Xvfb_screen0" "$shots/keyboard-$mode-$n-$1.png"
}
wins() {
    [ -f "$data/jieguo.a" ] || { echo 0; return; }
    tr -d '\r' <"$data/jieguo.a" | awk -F= '/^j[1-8]=/{s += $2} END {print s + 0}'
}
wins_are() { [ "$(wins)" = "$1" ]; }

# Clicks the point X,Y of a window's inside.
click_in() {
    local id=$1 x y
    x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}
# The stage's menu by a right click on an empty part of the stage, then the keys given.
menu_item() {
    xdotool mousemove 60 700 click 3
    menu_open() { [ "$(xdotool search --onlyvisible --pid "$rotafor_pid" 2>/dev/null | wc -l)" -ge 2 ]; }
    wait_for "the stage's menu" 50 menu_open
    xdotool key --delay 40 "$@"
}
# The password box is answered with the empty first password.
pass_password_box() {
    wait_for "the password box" 50 shown "$1"
    xdotool key Return
    wait_for "the password box to close" 50 gone "$1"
}

through_settings() {
    # 奖项设置 is the menu's first item.
    menu_item Down Return
    # The password window stays open behind the prize settings it opens.
    wait_for "the password window" 50 shown '^密码设置！$'
    xdotool key Return
    wait_for "the prize settings" 50 shown '^设置$'
    keep settings
    click_in "$(window_named '^设置$')" $((223 + 56)) $((511 + 14))
    wait_for "设置成功！" 50 shown '^信息：$'
    keep confirmed
    xdotool key Return
    wait_for "the prize settings to close" 50 gone '^设置$'
    wait_for "the password window to close" 50 gone '^密码设置！$'
}
open_draw_log() {
    # 中奖记录 is the fifth item from the bottom.
    menu_item Up Up Up Up Up Return
    pass_password_box '^请输入密码$'
    wait_for "中奖记录" 50 shown '^中奖记录$'
}
close_draw_log() {
    xdotool key Escape
    wait_for "中奖记录 to close" 50 gone '^中奖记录$'
}
through_draw_log() {
    open_draw_log
    keep draw-log
    close_draw_log
}
through_file_dialog() {
    open_draw_log
    local log_window
    log_window=$(window_named '^中奖记录$')
    # 导出… is the first button of the row at the bottom.
    local h
    h=$(xwininfo -id "$log_window" | sed -n 's/.*Height: *//p')
    click_in "$log_window" 50 $((h - 20))
    wait_for "the export dialog" 50 shown '^导出中奖记录$'
    keep file-dialog
    # A dialog is mapped before it is given the keyboard; on a slow run (sanitizers) the
    # first Escape can arrive in between, so it is pressed again while the dialog stays.
    local press
    for press in 1 2 3; do
        gone '^导出中奖记录$' && break
        xdotool key Escape
        for _ in $(seq 30); do gone '^导出中奖记录$' && break; sleep 0.1; done
    done
    wait_for "the export dialog to close" 50 gone '^导出中奖记录$'
    close_draw_log
}

# PageDown twice with nothing given the keyboard by the script: a win must be counted.
# Returns 1 when none was; the stage is then given the keyboard by a click and any draw the
# second press started is ended, so that the next try starts at rest.
draw_with_remote() {
    local before i
    before=$(wins)
    sleep 0.3
    xdotool key Next
    sleep 0.5
    xdotool key Next
    for ((i = 0; i < 50; i++)); do
        if wins_are $((before + 1)); then
            keep "after-$1"
            # The quiet second after the win, in which the remote's keys are taken by nobody
            # and 奖项设置 is off, ends before the next try opens its windows.
            sleep 1.5
            return 0
        fi
        sleep 0.1
    done
    keep "lost-$1"
    echo "lost: $scenario (focus on $(xdotool getwindowfocus getwindowname 2>&1))"
    xdotool mousemove 60 700 click 1
    sleep 0.5
    xdotool key Next
    sleep 2.5
    return 1
}

failed=0
for kind in settings draw_log file_dialog; do
    passed=0
    for ((try = 1; try <= tries; try++)); do
        scenario="$mode, $kind, try $try"
        "through_$kind"
        if draw_with_remote "$kind"; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
    done
    echo "$mode, $kind: the remote drew after $passed of $tries"
done
kill -0 "$rotafor_pid" 2>/dev/null || fail "Rotafor ended"
echo "e2e keyboard return ($mode): $((3 * tries - failed)) passed, $failed failed"
[ "$failed" = 0 ]
