#!/usr/bin/env bash
# A laptop with a projector as Qt sees it: ONE X screen with two monitors (Xorg's dummy
# driver, 1920x1080 and 1280x720 beside it). While Rotafor runs, 显示屏 moves the stage from one
# monitor to the other five times, and a draw is made with PageDown after each move; the stage
# fills the chosen monitor (screenshots) and, on the projector, the control window, the menu and
# the password box of 中奖记录 stand on the laptop. Shift+Q on the projector gives the designated
# prize; a bounced stop records one win and leaves the wheel at rest; B then PageDown draws
# nothing. Exits 77 where Xorg cannot start (not root, no dummy driver).
# Usage: two_monitors_e2e.sh ROTAFOR [bare|openbox] [SCREENSHOT_DIR]
set -euo pipefail
rotafor=$1
window_manager=${2:-bare}
shots=${3:-}

source "$(dirname "$(readlink -f "$0")")/e2e_session.sh"
start_sound_output
source "$(dirname "$(readlink -f "$0")")/../support/x_server.sh"

[ "$window_manager" = bare ] || command -v openbox >/dev/null || { echo "SKIP: no openbox"; exit 77; }
for tool in Xorg xrandr xdotool xwd xwininfo convert import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    { echo "SKIP: the Xorg dummy driver is not installed"; exit 77; }

laptop_size=1920x1080
projector_size=1280x720
scenario="start Xorg"
start_two_monitors
if [ "$window_manager" = openbox ]; then
    start_openbox
fi

# Slot 1 has one prize, the others a thousand: only Shift+Q makes slot 1 win, as good as surely.
data="$work/data"
mkdir -p "$data"
printf '[zbt]\r\n一=1\r\n二=1000\r\n三=1000\r\n四=1000\r\n五=1000\r\n六=1000\r\n七=1000\r\n八=1000\r\n禁用特效=真\r\n' |
    iconv -f UTF-8 -t GBK >"$data/config.a"
QT_QPA_PLATFORM=xcb "$rotafor" --data-dir "$data" >"$work/rotafor.log" 2>&1 &
pids+=($!)
rotafor_pid=$!

stage() { xdotool search --onlyvisible --name '^Rotafor' 2>/dev/null | head -1; }
# Geometry X Y W H of a window's inside.
geometry_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
# The stage fills the monitor at X with size WxH.
stage_fills() {
    local id
    id=$(stage)
    [ -n "$id" ] && [ "$(geometry_of "$id")" = "$1 0 ${2%x*} ${2#*x}" ]
}
# A visible window named $1 lies inside the laptop monitor.
on_laptop() {
    local id x y w h
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] || return 1
    read -r x y w h <<<"$(geometry_of "$id")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1080 ]
}
# With a screenshot folder, the screen as it was when the script ended.
trap '[ -z "$shots" ] || [ -z "${last:-}" ] || convert "xwd:$last" "$shots/two-monitors-$window_manager-last.png" || true; cleanup' EXIT
n=0
shot() {
    n=$((n + 1))
    last="$work/shot$n.xwd"
    # Under a window manager xwd -root shows Rotafor's dialogs black although the screen shows
    # them drawn; import reads them as shown.
    if [ "$window_manager" = bare ]; then
        xwd -root -silent >"$last"
    else
        import -silent -window root "xwd:$last"
    fi
}
keep() { [ -z "$shots" ] || convert "xwd:$last" "$shots/two-monitors-$window_manager-$1.png"; }
# The colour of a pixel of the last shot, as R,G,B.
pixel() {
    convert "xwd:$last" -crop "1x1+$1+$2" +repage \
        -format '%[fx:round(255*r)],%[fx:round(255*g)],%[fx:round(255*b)]' info:
}
# Pixels that differ between the last two shots inside the rectangle W H X Y.
changed_in() {
    compare -metric AE -fuzz 5% "xwd:$previous[$1x$2+$3+$4]" "xwd:$last[$1x$2+$3+$4]" null: 2>&1 || true
}
stage_area=""
turning() {
    previous=$last
    shot
    [ "$(changed_in $stage_area)" != 0 ]
}
still() { ! turning; }
results() { [ -f "$data/jieguo.a" ] && tr -d '\r' <"$data/jieguo.a" | grep '^j' || true; }
wins() { results | awk -F= '{s += $2} END {print s + 0}'; }
visible_windows() { xdotool search --onlyvisible --pid "$rotafor_pid" 2>/dev/null | wc -l; }

scenario="start on the laptop"
wait_for "the stage over the laptop" 200 stage_fills 0 "$laptop_size"
at=laptop

# Opens the stage menu with a right press on the stage and waits for it.
open_menu() {
    local before
    before=$(visible_windows)
    case $at in
        laptop) xdotool mousemove 60 1000 click 3 ;;
        projector) xdotool mousemove 1980 700 click 3 ;;
    esac
    menu_opened() { [ "$(visible_windows)" -gt "$before" ]; }
    wait_for "the menu" 50 menu_opened
}
# 显示屏 → the other monitor.
switch_screen() {
    open_menu
    # From the bottom: 退出, 导入名单…, 抽奖方式, 新活动, 中奖记录, 显示屏; its first item is 屏幕 1, the laptop.
    if [ "$at" = laptop ]; then
        xdotool key Up Up Up Up Up Up Right Down Return
        at=projector
        wait_for "the stage over the projector" 100 stage_fills 1920 "$projector_size"
        stage_area="1280 720 1920 0"
    else
        xdotool key Up Up Up Up Up Up Right Return
        at=laptop
        wait_for "the stage over the laptop" 100 stage_fills 0 "$laptop_size"
        stage_area="1920 1080 0 0"
    fi
}
# Gives the keyboard to the stage as the operator's click would.
focus_stage() { xdotool windowactivate --sync "$(stage)" 2>/dev/null || xdotool windowfocus --sync "$(stage)"; }
wins_are() { [ "$(wins)" = "$1" ]; }
draw_with_pagedown() {
    local before
    before=$(wins)
    focus_stage
    shot
    xdotool key Next
    wait_for "the wheel to turn" 50 turning
    # A stop sooner than 300 ms after the start would be taken for the start bouncing.
    sleep 0.4
    xdotool key Next
    wait_for "the win" 50 wins_are $((before + 1))
    # The quiet second after the win: then the wheel stands still.
    wait_for "the wheel at rest" 50 still
}
stage_area="1920 1080 0 0"
for move in 1 2 3 4 5; do
    scenario="move $move to the $([ $at = laptop ] && echo projector || echo laptop)"
    switch_screen
    draw_with_pagedown
    keep "move$move-$at"
    if [ "$at" = projector ]; then
        [ "$(pixel 1930 700)" = "255,0,0" ] || fail "the projector shows $(pixel 1930 700), not the stage"
        wait_for "the control window on the laptop" 50 on_laptop '^抽奖控制'
    else
        [ "$(pixel 10 1070)" = "255,0,0" ] || fail "the laptop shows $(pixel 10 1070), not the stage"
    fi
done
[ "$at" = projector ] || fail "five moves end on the projector"

scenario="menu and 中奖记录 on the laptop"
open_menu
shot
keep "menu"
# The menu opened on the laptop: the projector shows the stage untouched.
[ "$(pixel 1930 700)" = "255,0,0" ] || fail "the projector shows $(pixel 1930 700) with the menu open"
# 中奖记录, fifth from the bottom.
xdotool key Up Up Up Up Up Return
wait_for "the password box on the laptop" 50 on_laptop '^请输入密码$'
xdotool key Return
draw_log_shown() { shot; on_laptop '^中奖记录$'; }
wait_for "中奖记录 on the laptop" 50 draw_log_shown
shot
keep "draw-log"
xdotool key Escape
gone() { ! on_laptop '^中奖记录$'; }
wait_for "中奖记录 to close" 50 gone

scenario="Shift+Q with the stage on the projector"
before=$(wins)
focus_stage
xdotool key shift+q
draw_with_pagedown
[ "$(results | grep '^j1=' || true)" = "j1=1" ] || fail "Shift+Q did not give slot 1: $(results)"

scenario="a bounced stop"
before=$(wins)
focus_stage
shot
xdotool key Next
wait_for "the wheel to turn" 50 turning
sleep 0.4
xdotool key --delay 80 Next Next
wait_for "the win" 50 wins_are $((before + 1))
wait_for "the wheel at rest after the quiet second" 50 still
wins_are $((before + 1)) || fail "the bounce recorded $(($(wins) - before)) wins"

scenario="B then PageDown"
before=$(wins)
xdotool key b
black() { shot; [ "$(pixel 2560 360)" = "0,0,0" ]; }
wait_for "the stage to go black" 50 black
xdotool key Next
lit() { shot; [ "$(pixel 1930 700)" = "255,0,0" ]; }
wait_for "the stage to come back" 50 lit
wait_for "the wheel at rest" 50 still
wins_are "$before" || fail "PageDown on black recorded a win"
kill -0 "$rotafor_pid" 2>/dev/null || fail "Rotafor ended"

echo "e2e two monitors on one X screen: 1 passed, 0 failed"
