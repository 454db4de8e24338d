#!/usr/bin/env bash
# The Windows program under Wine on Xvfb with openbox at 1920x1080, started from the unzipped
# portable folder under a Chinese folder name: its window comes up (screenshot in the work
# folder), its data stays beside it, and a second program on the same folder is refused.
# Skipped where the MinGW Qt prefix (tools/windows/build_prefix.sh) or the zip
# (./dev.sh windows) is missing, so that no Windows build step runs in CI without its prefix.
#   windows_e2e.sh SOURCE_TREE WORK_FOLDER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/windows_tools.sh"
need_windows_tools
tree=$1
work=$2
prefix=${ROTAFOR_MINGW_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/rotafor/mingw-qt-6.4.2}
if [ ! -f "$prefix/rotafor-prefix.stamp" ]; then
  echo "skipped: no MinGW Qt prefix ($prefix; tools/windows/build_prefix.sh builds it)"
  exit 77
fi
zip=$(ls "$tree"/build/windows/rotafor-*-windows-x64.zip 2>/dev/null | head -n 1)
if [ -z "$zip" ]; then
  echo "skipped: no Windows package in build/windows (./dev.sh windows makes it)"
  exit 77
fi
. "$tree/tests/support/x_server.sh"
rm -rf "$work" && mkdir -p "$work/抽奖 活动"
(cd "$work/抽奖 活动" && unzip -q "$zip")
folder=$(ls -d "$work/抽奖 活动"/rotafor-*)
start_x_server 100 "$work/xvfb.log" Xvfb -screen 0 1920x1080x24 || { echo "no X server"; exit 1; }
openbox >/dev/null 2>&1 &
openbox_pid=$!
cleanup() {
  stop_wine "$work/wineprefix"
  kill "$openbox_pid" "$x_server_pid" 2>/dev/null
}
trap cleanup EXIT

run_in_wine "$work/wineprefix" "$folder/rotafor.exe" >"$work/first.log" 2>&1 &
for _ in $(seq 1 120); do
  xdotool search --onlyvisible --name . >/dev/null 2>&1 && break
  sleep 1
done
sleep 5
import -window root "$work/stage.png"
if ! xdotool search --onlyvisible --name . >/dev/null 2>&1; then
  echo "no window of rotafor.exe within 2 minutes (log: $work/first.log)"
  exit 1
fi
if [ ! -e "$folder/.rotafor.lock" ]; then
  echo "the data folder is not the program's own folder: no .rotafor.lock beside rotafor.exe"
  exit 1
fi
timeout 60 bash -c ". '$here/windows_tools.sh'; run_in_wine '$work/wineprefix' '$folder/rotafor.exe'" >"$work/second.log" 2>&1
status=$?
if [ "$status" -eq 124 ]; then
  echo "a second program on the same folder kept running"
  exit 1
fi
echo "started from $folder; screenshot $work/stage.png"
