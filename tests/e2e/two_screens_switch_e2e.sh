#!/usr/bin/env bash
# A laptop and a projector as two X screens of one Xvfb. Rotafor starts with the stage on the
# projector (X screen 1); 显示屏 moves it to the other screen five times while it runs, and
# after each move PageDown starts and stops a draw whose win must reach the draw log. After
# each move the screens are read from Xvfb's frame buffers (what the monitors show): the
# stage is mapped, fills the chosen screen and is drawn there; with the stage on the
# projector the control window stands drawn on the laptop, with the stage on the laptop the
# projector shows nothing of Rotafor. Exits 77 where the X server cannot start.
# Usage: two_screens_switch_e2e.sh ROTAFOR bare|openbox LAPTOPxH PROJECTORxH [SCREENSHOT_DIR]
set -euo pipefail
rotafor=$1
mode=$2
laptop=$3
projector=$4
shots=${5:-}

source "$(dirname "$(readlink -f "$0")")/e2e_session.sh"
start_sound_output
source "$(dirname "$(readlink -f "$0")")/../support/x_server.sh"

for tool in Xvfb xdotool xwininfo xprop convert compare; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ "$mode" = bare ] || command -v openbox >/dev/null || { echo "SKIP: no openbox"; exit 77; }

mkdir "$work/fb"
start_x_server 300 "$work/xvfb.log" Xvfb -screen 0 "${laptop}x24" -screen 1 "${projector}x24" \
    -fbdir "$work/fb" || { echo "SKIP: Xvfb could not start: $(cat "$work/xvfb.log")"; exit 77; }
pids+=("$x_server_pid")
display=$DISPLAY
export DISPLAY="$display.0"
if [ "$mode" = openbox ]; then
    # One openbox manages one X screen.
    for screen in 0 1; do start_openbox "$display.$screen"; done
fi

# Effects off: a win is followed by one quiet second instead of the fireworks. Xvfb names each
# of its X screens "screen"; the second one is stored as "screen#2".
data="$work/data"
mkdir -p "$data"
printf '[zbt]\r\n一=1000\r\n二=1000\r\n三=1000\r\n四=1000\r\n五=1000\r\n六=1000\r\n七=1000\r\n八=1000\r\n禁用特效=真\r\n界面大小=全屏\r\n显示屏=screen#2\r\n' |
    iconv -f UTF-8 -t GBK >"$data/config.a"
QT_QPA_PLATFORM=xcb "$rotafor" --data-dir "$data" >"$work/rotafor.log" 2>&1 &
rotafor_pid=$!
pids+=("$rotafor_pid")

size_of() { [ "$1" = 0 ] && echo "$laptop" || echo "$projector"; }
# The visible window named $2 on X screen $1.
window_on() { xdotool search --screen "$1" --onlyvisible --name "$2" 2>/dev/null | head -1; }
# X Y W H MAPSTATE of a window's inside.
geometry_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} /Map State:/{m=$NF} END{print x, y, w, h, m}'
}
# The stage is mapped over the whole of X screen $1, and no stage shows on the other.
stage_fills() {
    local id size
    size=$(size_of "$1")
    id=$(window_on "$1" '^Rotafor [0-9]')
    [ -n "$id" ] && [ "$(geometry_of "$id")" = "0 0 ${size%x*} ${size#*x} IsViewable" ] &&
        [ -z "$(window_on $((1 - $1)) '^Rotafor [0-9]')" ]
}

n=0
# The pixels X screen $1 shows now, from Xvfb's frame buffer file.
shot() {
    n=$((n + 1))
    last="$work/shot$n-screen$1.xwd"
    cp "$work/fb/Xvfb_screen$1" "$last"
}
keep() { [ -z "$shots" ] || convert "xwd:$last" "$shots/two-screens-$mode-$laptop-$1.png"; }
# Pixels of the last shot inside WxH+X+Y that are not black.
lit_in() {
    convert "xwd:$last" -crop "$1" +repage -colorspace gray -threshold 10% \
        -format '%[fx:round(mean * w * h)]\n' info: | awk '{ printf "%d\n", $1 }' # not 1.3e+06
}
# Most of X screen $1 is lit: the stage's background and wheel are drawn on it.
screen_drawn() {
    local size
    size=$(size_of "$1")
    shot "$1"
    [ "$(lit_in "${size}+0+0")" -gt $((${size%x*} * ${size#*x} / 2)) ]
}
# Nothing of Rotafor on X screen $1: no visible window, and the screen black but for the
# mouse pointer (the frame buffer holds it).
screen_dark() {
    local size
    size=$(size_of "$1")
    [ -z "$(xdotool search --screen "$1" --onlyvisible --pid "$rotafor_pid" 2>/dev/null)" ] &&
        shot "$1" && [ "$(lit_in "${size}+0+0")" -lt 500 ]
}
# The control window is visible on the laptop and drawn (its inside mostly lit).
control_drawn() {
    local id x y w h m
    id=$(window_on 0 '^抽奖控制')
    [ -n "$id" ] || return 1
    read -r x y w h m <<<"$(geometry_of "$id")"
    [ "$m" = IsViewable ] || return 1
    shot 0
    [ "$(lit_in "${w}x${h}+${x}+${y}")" -gt $((w * h * 3 / 4)) ]
}
# Lines of the draw log below its header.
log_lines() { [ -f "$data/中奖记录.csv" ] && echo $(($(wc -l <"$data/中奖记录.csv") - 1)) || echo 0; }
log_lines_are() { [ "$(log_lines)" = "$1" ]; }

scenario="start on the projector"
at=1
wait_for "the stage over the projector" 300 stage_fills 1
wait_for "the stage drawn on the projector" 100 screen_drawn 1
wait_for "the control window on the laptop" 100 control_drawn
keep start

# 显示屏 through the stage's menu, opened by a right click on the stage; the menu opens on the
# laptop. From the bottom: 退出, 导入名单…, 抽奖方式, 新活动, 中奖记录, 显示屏; its items are the two X screens.
switch_screen() {
    local size before
    size=$(size_of "$at")
    before=$(xdotool search --onlyvisible --pid "$rotafor_pid" 2>/dev/null | wc -l)
    xdotool mousemove --screen "$at" 20 $((${size#*x} - 20)) click 3
    menu_open() { [ "$(xdotool search --onlyvisible --pid "$rotafor_pid" 2>/dev/null | wc -l)" -gt "$before" ]; }
    wait_for "the menu" 50 menu_open
    if [ "$at" = 1 ]; then
        xdotool key --delay 40 Up Up Up Up Up Up Right Return
        at=0
    else
        xdotool key --delay 40 Up Up Up Up Up Up Right Down Return
        at=1
    fi
    wait_for "the stage over X screen $at" 100 stage_fills "$at"
    wait_for "the stage drawn on X screen $at" 100 screen_drawn "$at"
}
# The X keyboard focus is on the stage, or on the control window that passes the remote's
# keys to it: the move left the keyboard with the program, with no click.
stage_has_keyboard() {
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
    [ "$focus" = "$(window_on "$at" '^Rotafor [0-9]')" ] ||
        { [ "$at" = 1 ] && [ "$focus" = "$(window_on 0 '^抽奖控制')" ]; }
}
# PageDown to start and to stop: the win is one more line of the draw log.
draw_with_pagedown() {
    local before
    before=$(log_lines)
    local i
    for ((i = 0; i < 50; i++)); do
        stage_has_keyboard && break
        sleep 0.1
    done
    stage_has_keyboard ||
        fail "the keyboard is not on the stage or the control window after the move (on: $(xdotool getwindowfocus getwindowname 2>&1))"
    xdotool key Next
    sleep 0.5
    xdotool key Next
    wait_for "the win's line after PageDown" 50 log_lines_are $((before + 1))
    # The quiet second after the win.
    sleep 1.2
}

for move in 1 2 3 4 5; do
    scenario="move $move to X screen $((1 - at))"
    switch_screen
    keep "move$move-screen$at"
    if [ "$at" = 1 ]; then
        wait_for "the control window on the laptop" 100 control_drawn
        shot 0
        keep "move$move-laptop"
    else
        wait_for "the projector dark" 100 screen_dark 1
    fi
    draw_with_pagedown
done
[ "$at" = 0 ] || fail "five moves from the projector end on the laptop"
kill -0 "$rotafor_pid" 2>/dev/null || fail "Rotafor ended"
echo "e2e two X screens ($mode, $laptop + $projector): 5 moves, 5 draws, 0 failed"
