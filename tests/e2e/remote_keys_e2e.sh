#!/usr/bin/env bash
# The presenter's remote with the stage on the projector, under openbox, as an operator uses
# it: no click on the stage ever. TRIES times each:
#   start: Rotafor starts with the stage stored for the projector; the stage has the keyboard
#     and PageDown, PageDown draws;
#   开始: the operator clicks 开始 in the control window on the laptop; PageDown stops that
#     draw, and PageDown, PageDown draws again;
#   奖项设置: menu → 奖项设置 → the password → the window closed with Esc; PageDown, PageDown
#     draws;
#   bounce: PageDown twice 80 ms apart starts the wheel and leaves it spinning; the next
#     PageDown stops it: one win.
# Each draw must add one line to the draw log. DISPLAY_KIND: two-screens (two X screens of
# one Xvfb, an openbox on each) or two-monitors (two monitors of one X screen, Xorg's dummy
# driver, as root). Exits 77 where that display cannot be made here.
# Usage: remote_keys_e2e.sh ROTAFOR two-screens|two-monitors [TRIES] [SCREENSHOT_DIR]
set -euo pipefail
rotafor=$1
kind=$2
tries=${3:-10}
shots=${4:-}

source "$(dirname "$(readlink -f "$0")")/e2e_session.sh"
source "$(dirname "$(readlink -f "$0")")/../support/x_server.sh"
start_sound_output

for tool in xdotool xwininfo openbox convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

scenario="$kind: the display"
if [ "$kind" = two-screens ]; then
    command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
    start_x_server 300 "$work/xvfb.log" Xvfb -screen 0 1024x768x24 -screen 1 1280x1024x24 ||
        { echo "SKIP: Xvfb could not start: $(cat "$work/xvfb.log")"; exit 77; }
    pids+=("$x_server_pid")
    display=$DISPLAY
    export DISPLAY="$display.0"
    for screen in 0 1; do start_openbox "$display.$screen"; done
    # Xvfb names each X screen "screen"; the second is stored as "screen#2".
    stored_screen='screen#2'
    # A right press on the stage, on the projector: X screen 1.
    press_stage() { xdotool mousemove --screen 1 40 980 click 3; }
    # import reads the first X screen whatever the display's screen number says.
    shot() {
        if [ "$1" = 0 ]; then
            import -silent -window root "$2"
        else
            xwd -display "$display.$1" -root -silent | convert xwd:- "$2"
        fi
    }
    laptop=0
    projector=1
    on_projector() { xdotool search --screen 1 --onlyvisible --name "$1" 2>/dev/null | head -1; }
else
    command -v Xorg >/dev/null && command -v xrandr >/dev/null &&
        [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
        { echo "SKIP: no Xorg with the dummy driver"; exit 77; }
    start_two_monitors
    start_openbox
    stored_screen=DUMMY1
    press_stage() { xdotool mousemove 1980 700 click 3; }
    shot() { import -silent -window root "$2"; }
    laptop=0
    projector=0
    # The stage lies on the projector, right of the laptop's 1920 columns.
    on_projector() {
        local id
        for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
            [ "$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')" = 1920 ] &&
                { echo "$id"; return; }
        done
    }
fi

# Eight prizes of a thousand, effects off: a win is followed by one quiet second.
data="$work/data"
mkdir -p "$data"
printf '[zbt]\r\n一=1000\r\n二=1000\r\n三=1000\r\n四=1000\r\n五=1000\r\n六=1000\r\n七=1000\r\n八=1000\r\n禁用特效=真\r\n界面大小=全屏\r\n显示屏=%s\r\n' "$stored_screen" |
    iconv -f UTF-8 -t GBK >"$data/config.a"

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
shown() { [ -n "$(window_named "$1")" ]; }
gone() { [ -z "$(window_named "$1")" ]; }
stage() { on_projector '^Rotafor [0-9]'; }
stage_on_projector() { [ -n "$(stage)" ]; }
control_window() { window_named '^抽奖控制'; }
control_shown() {
    local id
    id=$(control_window)
    [ -n "$id" ] && xwininfo -id "$id" | grep -q 'IsViewable'
}
focused_name() { xdotool getwindowfocus getwindowname 2>&1 || true; }

rotafor_pid=""
start_rotafor() {
    QT_QPA_PLATFORM=xcb "$rotafor" --data-dir "$data" >>"$work/rotafor.log" 2>&1 &
    rotafor_pid=$!
    pids+=("$rotafor_pid")
    wait_for "the stage on the projector" 300 stage_on_projector
    wait_for "the control window on the laptop" 100 control_shown
}
stop_rotafor() {
    kill "$rotafor_pid" 2>/dev/null || true
    wait "$rotafor_pid" 2>/dev/null || true
    forget_pid "$rotafor_pid"
    rotafor_pid=""
}

n=0
keep() {
    n=$((n + 1))
    [ -z "$shots" ] || shot "$laptop" "$shots/remote-$kind-$n-$1-laptop.png"
    [ -z "$shots" ] || [ "$laptop" = "$projector" ] ||
        shot "$projector" "$shots/remote-$kind-$n-$1-projector.png"
}
# Lines of the draw log below its header.
log_lines() { [ -f "$data/中奖记录.csv" ] && echo $(($(wc -l <"$data/中奖记录.csv") - 1)) || echo 0; }
log_lines_are() { [ "$(log_lines)" = "$1" ]; }
# Waits up to 5 s for the draw log to reach $1 lines.
lines_reach() {
    local i
    for ((i = 0; i < 50; i++)); do
        log_lines_are "$1" && return 0
        sleep 0.1
    done
    return 1
}
# The stage has the keyboard, or the control window that passes the remote's keys to it.
keys_with_the_program() {
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
    [ "$focus" = "$(stage)" ] || [ "$focus" = "$(control_window)" ]
}

# PageDown to start, PageDown to stop: one more line. On a loss the stage is clicked and the
# draw ended, so that the next try starts at rest; returns 1.
remote_draws() {
    local before
    before=$(log_lines)
    xdotool key Next
    sleep 0.6
    xdotool key Next
    if lines_reach $((before + 1)); then
        # The quiet second after the win, in which the remote's keys are taken by nobody.
        sleep 1.3
        return 0
    fi
    lost "$1"
}
lost() {
    keep "lost-$1"
    echo "lost: $scenario (keyboard on: $(focused_name))"
    xdotool windowactivate --sync "$(stage)" 2>/dev/null || xdotool windowfocus "$(stage)" || true
    sleep 0.5
    local before
    before=$(log_lines)
    xdotool key Next
    lines_reach $((before + 1)) || { sleep 0.6; xdotool key Next; lines_reach $((before + 1)) || true; }
    sleep 1.3
    return 1
}

# Rotafor started afresh: the stage, not the control window, has the keyboard.
try_start() {
    start_rotafor
    # What the window manager does with the two windows has settled.
    sleep 1
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null || true)
    if [ "$focus" != "$(stage)" ]; then
        keep "start-focus"
        echo "lost: $scenario: the keyboard is on $(focused_name), not the stage"
        stop_rotafor
        return 1
    fi
    local result=0
    remote_draws start || result=1
    stop_rotafor
    return "$result"
}

# A click on 开始 in the control window starts a draw; the remote stops it and draws again.
try_control_button() {
    local id x y before
    id=$(control_window)
    x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
    before=$(log_lines)
    # 开始 spans the top of the window's inside, left of 菜单….
    xdotool mousemove --screen "$laptop" $((x + 60)) $((y + 30)) click 1
    sleep 0.6
    xdotool key Next
    if ! lines_reach $((before + 1)); then
        lost "开始"
        return 1
    fi
    sleep 1.3
    remote_draws "开始"
}

# 奖项设置 through the menu, the password, closed with Esc.
try_prize_settings() {
    press_stage
    menu_open() { [ "$(xdotool search --onlyvisible --pid "$rotafor_pid" 2>/dev/null | wc -l)" -ge 3 ]; }
    wait_for "the stage's menu" 50 menu_open
    # 奖项设置 is the menu's first item.
    xdotool key --delay 40 Down Return
    wait_for "the password window" 50 shown '^密码设置！$'
    xdotool key Return
    wait_for "the prize settings" 50 shown '^设置$'
    keep settings
    xdotool key Escape
    wait_for "the prize settings to close" 50 gone '^设置$'
    wait_for "the password window to close" 50 gone '^密码设置！$'
    sleep 0.3
    remote_draws "奖项设置"
}

# A bounced start: the wheel goes on turning; the presenter's stop then gives the one win.
try_bounce() {
    local before
    before=$(log_lines)
    xdotool key --delay 80 Next Next
    sleep 1.5
    if ! log_lines_are "$before"; then
        keep "bounce"
        echo "lost: $scenario: the bounce drew $(($(log_lines) - before)) wins"
        sleep 1.3
        return 1
    fi
    xdotool key Next
    if ! lines_reach $((before + 1)); then
        lost bounce
        return 1
    fi
    sleep 1.3
}

failed=0
report=()
run_path() {
    local path=$1 passed=0 try
    for ((try = 1; try <= tries; try++)); do
        scenario="$kind, $path, try $try"
        if "try_$path"; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
    done
    report+=("$kind, $path: the remote drew $passed of $tries")
    echo "${report[-1]}"
}

run_path start
start_rotafor
sleep 1
keep started
run_path control_button
run_path prize_settings
run_path bounce
kill -0 "$rotafor_pid" 2>/dev/null || fail "Rotafor ended"
stop_rotafor
echo "e2e remote keys ($kind): $((4 * tries - failed)) passed, $failed failed"
[ "$failed" = 0 ]
