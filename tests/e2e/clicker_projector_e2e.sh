#!/usr/bin/env bash
# The presenter's remote and the projector on a real X display with two X screens (a laptop
# panel and a projector): the stage stored for the second screen fills it, draws are started
# and stopped with PageDown and with Return, each win is in jieguo.a and in 中奖记录.csv, and B
# blacks the stage out and back. A stored screen that is gone gives the first screen.
# Usage: clicker_projector_e2e.sh ROTAFOR [SCREENSHOT_DIR]
set -euo pipefail
rotafor=$1
shots=${2:-}

# A scratch folder, cleanup of the processes started, fail and wait_for.
source "$(dirname "$(readlink -f "$0")")/e2e_session.sh"
start_sound_output
source "$(dirname "$(readlink -f "$0")")/../support/x_server.sh"

# The laptop is X screen 0, the projector X screen 1; both lie at 0,0 of their own root.
laptop=1024x768
projector=1280x1024
start_display() {
    start_x_server 300 "$work/xvfb.log" Xvfb -screen 0 "${laptop}x24" -screen 1 "${projector}x24" ||
        fail "no X display: $(cat "$work/xvfb.log")"
    pids+=("$x_server_pid")
    display=$DISPLAY
    export DISPLAY="$display.0"
}

# Slot 2 has one prize, slot 3 has fifty.
make_data() {
    data="$work/data-$1"
    mkdir -p "$data"
    printf '[zbt]\r\n一=0\r\n二=1\r\n三=50\r\n界面大小=全屏\r\n显示屏=%s\r\n' "$2" |
        iconv -f UTF-8 -t GBK >"$data/config.a"
}

# The visible stage window on X screen $1.
stage_on() { xdotool search --screen "$1" --onlyvisible --name '^Rotafor' | head -1; }

start_rotafor() {
    QT_QPA_PLATFORM=xcb "$rotafor" --data-dir "$data" >"$work/rotafor.log" 2>&1 &
    rotafor_pid=$!
    pids+=($rotafor_pid)
}

# The stage window fills X screen $1 of size $2 and no stage shows on the other one.
fills_screen() {
    local stage info
    stage=$(stage_on "$1")
    [ -n "$stage" ] || return 1
    info=$(xwininfo -id "$stage")
    [ "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")" = 0 ] &&
        [ "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")" = 0 ] &&
        [ "$(sed -n 's/.*Width: *//p' <<<"$info")" = "${2%x*}" ] &&
        [ "$(sed -n 's/.*Height: *//p' <<<"$info")" = "${2#*x}" ] &&
        [ -z "$(stage_on $((1 - $1)))" ]
}

n=0
# A screenshot of the projector.
shot() {
    n=$((n + 1))
    last="$work/shot$n.xwd"
    xwd -display "$display.1" -root -silent >"$last"
}
keep() { [ -z "$shots" ] || convert "xwd:$1" "$shots/$scenario-$2.png"; }
# Pixels of the projector that are not black.
lit_pixels() {
    convert "xwd:$1" "$work/screen.miff"
    convert "$work/screen.miff" -fill black -colorize 100 "$work/black.miff"
    # Large counts come as 1.31072e+06.
    { compare -metric AE -fuzz 10% "$work/screen.miff" "$work/black.miff" null: 2>&1 || true; } |
        awk '{ printf "%d\n", $1 }'
}

# The projector's picture changed since the last shot (takes a new one).
turning() {
    local previous=$last
    shot
    [ "$(compare -metric AE -fuzz 5% "xwd:$previous" "xwd:$last" null: 2>&1 || true)" != 0 ]
}
# The projector's picture did not change since the last shot (takes a new one).
still() { ! turning; }

results() { [ -f "$data/jieguo.a" ] && tr -d "\r" <"$data/jieguo.a" || true; }
results_changed() { [ "$(results)" != "$before" ]; }

# One draw with the key $1 for start and stop; appends the winning slot to `won`.
won=()
draw_with_key() {
    before=$(results)
    xdotool key "$1"
    shot
    wait_for "the wheel to turn after $1" 20 turning
    sleep 0.5 # let it spin
    [ "$(results)" = "$before" ] || fail "a win was recorded before $1 stopped the draw"
    keep "$last" "spinning-$1"
    xdotool key "$1"
    # The spin runs for minutes unless stopped, so a quick win is the key's stop.
    wait_for "the win after $1" 50 results_changed
    local slot
    slot=$(diff <(echo "$before") <(results) | sed -n 's/^> j\([1-8]\)=.*/\1/p' || true)
    [ -n "$slot" ] || fail "no win recorded after $1"
    won+=("$slot")
}

passed=0
finish_scenario() {
    stop_processes
    passed=$((passed + 1))
    echo "ok: $scenario"
}

# Xvfb names each of its X screens "screen"; the second one is stored as "screen#2".
scenario="projector-clicker"
start_display
make_data 1 'screen#2'
start_rotafor
wait_for "the stage over the whole projector" 300 fills_screen 1 "$projector"
# Sets `stage`; repeated like a wait, since a search fails now and then while windows come
# and go.
find_stage_on() { stage=$(stage_on "$1") && [ -n "$stage" ]; }
wait_for "the stage's window on the projector" 50 find_stage_on 1
# The remote's keys go where the X keyboard focus is; the operator clicks the stage once.
xdotool windowfocus --sync "$stage"
# The fireworks move while they last: the show is over when two shots in a row are the same.
show_over() {
    shot
    wait_for "the end of the show" 60 still
}
draw_with_key Next
show_over
draw_with_key Return
[ "${won[0]}" != "${won[1]}" ] || [ "${won[0]}" = 3 ] ||
    fail "slot ${won[0]} with one prize was won twice"

# Black out and back; the draw is not touched.
show_over
keep "$last" "lit"
lit=$(lit_pixels "$last")
[ "$lit" -gt 100000 ] || fail "the stage shows only $lit lit pixels before blacking out"
before=$(results)
xdotool key b
blacked_out() {
    shot
    [ "$(lit_pixels "$last")" -eq 0 ]
}
wait_for "the stage to go black" 30 blacked_out
keep "$last" "black"
xdotool key b
lit_again() {
    shot
    [ "$(lit_pixels "$last")" -gt $((lit * 9 / 10)) ]
}
wait_for "the stage to come back" 30 lit_again
[ "$(results)" = "$before" ] || fail "blacking out changed the results"
kill -0 "$rotafor_pid" 2>/dev/null || fail "Rotafor ended"

# Each win is one row of the log, in order, with the slot jieguo.a counted and the stock left.
python3 - "$data/中奖记录.csv" "${won[@]}" <<'EOF' || fail "the draw log does not match the wins"
import csv, sys

path, won = sys.argv[1], [int(s) for s in sys.argv[2:]]
raw = open(path, "rb").read()
assert raw.startswith(b"\xef\xbb\xbf"), "no byte order mark"
with open(path, newline="", encoding="utf-8-sig") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["序号", "时间", "奖项", "方式", "剩余数量", "指定结果", "记录", "补记",
                   "奖品名称", "奖品价值", "原因", "种子", "奖项数量表", "位置", "校验"], rows[0]
entries = rows[1:]
assert len(entries) == len(won), f"{len(entries)} rows for {len(won)} wins"
stock = {2: 1, 3: 50}
for number, (row, slot) in enumerate(zip(entries, won), start=1):
    stock[slot] -= 1
    assert row[0] == str(number) and row[2] == str(slot), row
    assert row[3] == "数量" and row[4] == str(stock[slot]) and row[6] == "中奖", row
    assert row[7] == "" and row[8] == f"第{slot}号奖品", row
EOF
finish_scenario

# A stored screen that is not there: the stage fills the first screen.
scenario="gone-screen"
start_display
make_data 2 'HDMI-9'
start_rotafor
wait_for "the stage over the whole laptop screen" 300 fills_screen 0 "$laptop"
finish_scenario

echo "e2e clicker and projector: $passed passed, 0 failed"
