#!/usr/bin/env bash
# Installs Rotafor into a scratch root, checks the menu entry, the AppStream file and the
# icons, then runs the installed program as a new user would: its data must land in
# ~/.local/share/Rotafor, never beside the program.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
app_id=io.github.rotafor.Rotafor

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/rotafor.log" ] && cat "$work/rotafor.log"; exit 1; }

root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" || {
    cat "$work/install.log"; fail "cmake --install"; }
share="$root/usr/share"

desktop="$share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Name=Rotafor' "$desktop" || fail "desktop name"
grep -qx 'Name\[zh_CN\]=Rotafor 抽奖' "$desktop" || fail "desktop Chinese name"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop icon"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "$share/metainfo/$app_id.metainfo.xml" || fail "metainfo names another desktop entry"
for side in 16 32 48 64 128 256 512; do
    icon="$share/icons/hicolor/${side}x${side}/apps/$app_id.png"
    file "$icon" | grep -q "PNG image data, $side x $side, 8-bit/color RGBA" ||
        fail "icon $icon: $(file "$icon")"
done
gzip -t "$share/man/man1/rotafor.1.gz" || fail "manual page"
gzip -dc "$share/man/man1/rotafor.1.gz" | grep -q '^\.TH ROTAFOR 1' || fail "manual page header"
[ -s "$share/doc/rotafor/copyright" ] || fail "copyright file"

# The program named by the menu entry, as a new user with an empty home.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
rotafor="$root/usr/bin/${exec_line%% *}"
[ -x "$rotafor" ] || fail "Exec=$exec_line is not the installed program"
export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
data="$HOME/.local/share/Rotafor"

"$rotafor" --help | grep -qxF "当前的数据文件夹：$data（程序所在的文件夹不能写入，或是安装的副本）" ||
    fail "--help does not name $data: $("$rotafor" --help | tail -1)"
XDG_DATA_HOME="$work/xdg" "$rotafor" --help | grep -q "^当前的数据文件夹：$work/xdg/Rotafor（" ||
    fail "--help ignores XDG_DATA_HOME"
"$rotafor" --simulate 20 >"$work/simulate.out" || fail "--simulate"
grep -q "^模拟抽奖 [0-9]* 次，" "$work/simulate.out" || fail "--simulate printed: $(cat "$work/simulate.out")"

# A copy outside an installation keeps its data beside it.
mkdir "$work/portable"
cp "$rotafor" "$work/portable/"
"$work/portable/rotafor" --help | grep -qxF "当前的数据文件夹：$work/portable（程序自己的文件夹）" ||
    fail "a portable copy left its own folder"

# A short start on a display of its own: the stage writes config.a at start-up.
source "$(dirname "$(readlink -f "$0")")/../support/x_server.sh"
start_x_server 300 "$work/xvfb.log" Xvfb -screen 0 1024x768x24 ||
    fail "no X display: $(cat "$work/xvfb.log")"
pids+=("$x_server_pid")

QT_QPA_PLATFORM=xcb "$rotafor" >"$work/rotafor.log" 2>&1 &
rotafor_pid=$!
pids+=($rotafor_pid)
for _ in $(seq 150); do
    xdotool search --name '^Rotafor' >/dev/null 2>&1 && [ -f "$data/config.a" ] && break
    kill -0 "$rotafor_pid" 2>/dev/null || fail "the installed program ended"
    sleep 0.1
done
xdotool search --name '^Rotafor' >/dev/null 2>&1 || fail "no stage window"
[ -f "$data/config.a" ] || fail "no config.a in $data"
[ -d "$data/奖品图片" ] || fail "no prize picture folder in $data"
# The sound comes from the installed plug-in, loaded once the stage has been painted.
plugin=$(find "$root/usr/lib" -name librotafor_sound.so)
[ -n "$plugin" ] || fail "no sound plug-in installed under /usr/lib"
for _ in $(seq 100); do grep -qF "$plugin" "/proc/$rotafor_pid/maps" && break; sleep 0.1; done
grep -qF "$plugin" "/proc/$rotafor_pid/maps" || fail "the program did not load $plugin"
! grep -q "声音插件" "$work/rotafor.log" || fail "$(grep "声音插件" "$work/rotafor.log")"
# The workbook writer comes from its installed plug-in, loaded at the first export only.
! grep -q "libxlsxwriter" "/proc/$rotafor_pid/maps" || fail "libxlsxwriter loaded at start"
kill "$rotafor_pid"
wait "$rotafor_pid" 2>/dev/null || true
! readelf -d "$rotafor" | grep -q 'NEEDED.*libxlsxwriter' || fail "the program links libxlsxwriter"
workbook=$(find "$root/usr/lib" -name librotafor_workbook.so)
[ -n "$workbook" ] || fail "no workbook plug-in installed under /usr/lib"
LD_DEBUG=files "$rotafor" --data-dir "$data" --export-log "$work/记录.xlsx" >"$work/export.log" 2>&1 ||
    fail "export through the installed plug-in: $(grep -v '^ *[0-9]*:' "$work/export.log")"
grep -qF "file=$workbook " "$work/export.log" || fail "the export did not load $workbook"
[ "$(head -c 2 "$work/记录.xlsx")" = PK ] || fail "the exported workbook is no zip file"
extra=$(find "$root/usr/bin" -mindepth 1 ! -name rotafor)
[ -z "$extra" ] || fail "data written beside the installed program: $extra"
echo "install: 1 passed, 0 failed"
