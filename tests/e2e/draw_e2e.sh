#!/usr/bin/env bash
# Whole draws on real X displays, with and without a window manager: start Rotafor under Xvfb
# (and openbox), press "开始" and "停止" with the mouse, and check from screenshots that the
# fireworks show over the stage, that the winner picture shows the winner from the final tick
# on, that the show leaves nothing behind, and that a framed window lies on the screen.
# Usage: draw_e2e.sh ROTAFOR [SCREENSHOT_DIR] [WIDTHxHEIGHT]
set -euo pipefail
rotafor=$1
shots=${2:-}
size=${3:-1024x768}
width=${size%x*}
height=${size#*x}

# A scratch folder, cleanup of the processes started, fail and wait_for.
source "$(dirname "$(readlink -f "$0")")/e2e_session.sh"
start_sound_output
source "$(dirname "$(readlink -f "$0")")/../support/x_server.sh"

# The bounds of the waits for an X server, openbox and Rotafor to start hold on a loaded
# machine: beside builds and busy loops (load 12 on 2 cores) Xvfb took up to 5.6 s to take
# clients and openbox up to 5.5 s more to manage the screen (0.6 s each when idle), a few
# hundred round trips that each wait for a turn on the processor.
start_display() {
    start_x_server 300 "$work/xvfb.log" Xvfb -screen 0 "${width}x${height}x24" ||
        fail "no X display: $(cat "$work/xvfb.log")"
    pids+=("$x_server_pid")
    if [ "$1" = openbox ]; then
        start_openbox
    fi
}

# Slot 2 has one prize, slot 3 has fifty; each prize picture is one plain colour.
colours=(0000ff 00c000 00ffff ff00ff ffffff 808080 000080 008080)
wheel_left=$((width - 440))
wheel_top=160
winner_left=38
winner_top=413
make_data() {
    data="$work/data-$1"
    mkdir -p "$data/奖品图片"
    for k in $(seq 8); do
        convert -size 88x52 "xc:#${colours[k - 1]}" "$data/奖品图片/$k.jpg"
    done
    printf '[zbt]\r\n一=0\r\n二=1\r\n三=50\r\n外形框1左边=%d\r\n外形框1顶边=%d\r\n中奖图片左边=%d\r\n中奖图片顶边=%d\r\n界面大小=%s\r\n' \
        "$wheel_left" "$wheel_top" "$winner_left" "$winner_top" "$2" | iconv -f UTF-8 -t GBK >"$data/config.a"
}

stage_id() { xdotool search --onlyvisible --name '^Rotafor' | head -1; }
# Sets `stage`. A search fails now and then while windows come and go (a window gone between
# being listed and being looked at), so it is repeated like any wait.
find_stage() { stage=$(stage_id) && [ -n "$stage" ]; }

start_rotafor() {
    QT_QPA_PLATFORM=xcb "$rotafor" --data-dir "$data" >"$work/rotafor.log" 2>&1 &
    rotafor_pid=$!
    pids+=($rotafor_pid)
    wait_for "the stage window" 300 find_stage
}

# The stage's inside on the screen: sets inside_x, inside_y, inside_w, inside_h.
read_inside() {
    local info
    info=$(xwininfo -id "$stage")
    inside_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    inside_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    inside_w=$(sed -n 's/.*Width: *//p' <<<"$info")
    inside_h=$(sed -n 's/.*Height: *//p' <<<"$info")
}

n=0
shot() {
    n=$((n + 1))
    last="$work/shot$n.xwd"
    xwd -root -silent >"$last"
}
keep() { [ -z "$shots" ] || convert "xwd:$1" "$shots/$scenario-$2.png"; }

# Pixels of a region (WxH+X+Y) that are not near the colour.
off_colour() {
    convert "xwd:$1" -crop "$2" +repage "$work/region.miff"
    convert "$work/region.miff" -fill "#$3" -colorize 100 "$work/plain.miff"
    compare -metric AE -fuzz 20% "$work/region.miff" "$work/plain.miff" null: 2>&1 || true
}
# Pixels that differ between two shots, outside the wheel and the winner picture.
changed() {
    local hide=(-fill black
        -draw "rectangle $((inside_x + wheel_left)),$((inside_y + wheel_top)) $((inside_x + wheel_left + 400)),$((inside_y + wheel_top + 400))"
        -draw "rectangle $((inside_x + winner_left)),$((inside_y + winner_top)) $((inside_x + winner_left + 200)),$((inside_y + winner_top + 160))")
    convert "xwd:$1" "${hide[@]}" "$work/a.miff"
    convert "xwd:$2" "${hide[@]}" "$work/b.miff"
    compare -metric AE -fuzz 15% "$work/a.miff" "$work/b.miff" null: 2>&1 || true
}

results() { [ -f "$data/jieguo.a" ] && tr -d "\r" <"$data/jieguo.a" || true; }
results_changed() { [ "$(results)" != "$before" ]; }

# One draw; sets `won` to the winning slot.
draw_once() {
    local label_x=$((inside_x + wheel_left + 200)) label_y=$((inside_y + wheel_top + 201))
    shot
    local idle=$last
    keep "$idle" "idle$1"
    xdotool mousemove "$label_x" "$label_y" click 1
    sleep 1 # let it spin
    shot
    keep "$last" "spinning$1"
    before=$(results)
    xdotool mousemove "$label_x" "$label_y" click 1
    local stopped
    stopped=$(date +%s%3N)
    wait_for "the win in the results file" 50 results_changed
    # Shots first, while the show runs (3.5 s from the stop); they are looked at afterwards.
    # A shot takes a second on a loaded machine, so they follow one another without a pause.
    local show=() i
    while [ ${#show[@]} -eq 0 ] || [ $(($(date +%s%3N) - stopped)) -lt 3200 ]; do
        shot
        show+=("$last")
    done
    keep "${show[0]}" "final$1"
    # From the final tick on, the winner picture shows the winning prize and keeps it. On a
    # loaded machine the stage is painted a moment after the count is written (up to two
    # seconds at load 20), so the first shots may still show the spin.
    won=$(diff <(echo "$before") <(results) | sed -n 's/^> j\([1-8]\)=.*/\1/p' || true)
    [ -n "$won" ] || fail "no win recorded"
    local winner_region="160x120+$((inside_x + winner_left + 20))+$((inside_y + winner_top + 20))"
    local wrong shown=0
    for i in "${show[@]}"; do
        wrong=$(off_colour "$i" "$winner_region" "${colours[won - 1]}")
        if [ "$wrong" -lt 9600 ]; then
            shown=1
        elif [ "$shown" = 1 ]; then
            fail "winner picture no longer shows prize $won during the show ($wrong of 19200 pixels off)"
        fi
    done
    [ "$shown" = 1 ] ||
        fail "winner picture does not show prize $won during the show ($wrong of 19200 pixels off)"
    # The show ends without leaving anything behind; the shots until then belong to it.
    gone() {
        shot
        show+=("$last")
        [ "$(changed "$idle" "$last")" -lt 100 ]
    }
    wait_for "the end of the show" 40 gone
    # The show was seen over the stage: on a loaded machine it may be sparse in its first
    # seconds, so every shot of it counts.
    local seen=0 most=0 count
    for i in "${show[@]}"; do
        count=$(changed "$idle" "$i")
        if [ "$count" -gt "$most" ]; then
            most=$count
            keep "$i" "fireworks$1"
        fi
        [ "$count" -gt 1500 ] && seen=$((seen + 1))
        [ "$seen" -ge 1 ] && break
    done
    [ "$seen" -ge 1 ] || fail "no fireworks seen over the stage (at most $most pixels changed)"
    keep "$last" "after$1"
    wrong=$(off_colour "$last" "$winner_region" "${colours[won - 1]}")
    [ "$wrong" -lt 9600 ] ||
        fail "winner picture does not show prize $won after the show ($wrong of 19200 pixels off)"
    kill -0 "$rotafor_pid" 2>/dev/null || fail "Rotafor ended"
}

passed=0
finish_scenario() {
    stop_processes
    passed=$((passed + 1))
    echo "ok: $scenario"
}

# Full screen on a bare display: an armed draw gives slot 2, the next can only give slot 3.
scenario="bare-fullscreen"
start_display bare
make_data 1 全屏
start_rotafor
read_inside
[ "$inside_x,$inside_y,$inside_w,$inside_h" = "0,0,$width,$height" ] ||
    fail "the stage is at $inside_x,$inside_y ${inside_w}x$inside_h, not over the screen"
xdotool key shift+q
draw_once 1
[ "$won" = 2 ] || fail "the armed draw gave slot $won, not 2"
draw_once 2
[ "$won" = 3 ] || fail "the second draw gave slot $won, not 3"
finish_scenario

# Full screen under a window manager.
scenario="openbox-fullscreen"
start_display openbox
make_data 2 全屏
start_rotafor
wait_for "the full-screen stage" 100 bash -c "xwininfo -id $stage | grep -q 'Width: $width'"
read_inside
draw_once 1
finish_scenario

# A window under a window manager: its frame lies on the screen, screen - 20 in each direction.
scenario="openbox-window"
start_display openbox
make_data 3 窗口
start_rotafor
frame_fits() {
    local extents
    extents=$(xprop -id "$stage" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    read_inside
    [ $((inside_x - left)) = 0 ] && [ $((inside_y - top)) = 0 ] &&
        [ $((inside_w + left + right)) = $((width - 20)) ] &&
        [ $((inside_h + top + bottom)) = $((height - 20)) ]
}
wait_for "the frame at 0,0 and $((width - 20))x$((height - 20))" 100 frame_fits
draw_once 1
# A message box (关于, the 12th item of the stage's menu) gets a caption and a close box
# from openbox, but no minimise or maximise button.
about_id() { xdotool search --onlyvisible --name '^Rotafor' | grep -vx "$stage" | head -1; }
menu_open() { [ "$(xdotool search --onlyvisible --class rotafor | wc -l)" -ge 2 ]; }
xdotool mousemove $((inside_x + 40)) $((inside_y + 300)) click 3
wait_for "the stage's menu" 50 menu_open
xdotool key --delay 30 Down Down Down Down Down Down Down Down Down Down Down Down Return
find_about() { about=$(about_id) && [ -n "$about" ]; }
wait_for "the 关于 box" 50 find_about
actions_known() { xprop -id "$about" _NET_WM_ALLOWED_ACTIONS | grep -q CLOSE; }
wait_for "the actions openbox allows on the 关于 box" 50 actions_known
actions=$(xprop -id "$about" _NET_WM_ALLOWED_ACTIONS)
! grep -q -e MINIMIZE -e MAXIMIZE <<<"$actions" ||
    fail "the 关于 box can be minimised or maximised: $actions"
[ -z "$shots" ] || import -window root "$shots/$scenario-about.png"
xdotool key Return
about_closed() { [ -z "$(about_id)" ]; }
wait_for "the 关于 box to close" 50 about_closed
finish_scenario

# A window on a bare display: no frame, its inside is screen - 20.
scenario="bare-window"
start_display bare
make_data 4 窗口
start_rotafor
inside_fits() {
    read_inside
    [ "$inside_w,$inside_h" = "$((width - 20)),$((height - 20))" ]
}
wait_for "the window at $((width - 20))x$((height - 20))" 100 inside_fits
draw_once 1
finish_scenario

echo "e2e draw: $passed passed, 0 failed"
