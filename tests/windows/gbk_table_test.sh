#!/usr/bin/env bash
# The Windows GBK path (code page 936 through Windows' calls, run under Wine) against the
# iconv path: every byte pair and every character of the Basic Multilingual Plane.
#   gbk_table_test.sh LINUX_GBK_TABLE SOURCE_TREE WORK_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/windows_tools.sh"
need_windows_tools
linux=$1
tree=$2
work=$3
mkdir -p "$work"
exe=$work/gbk_table.exe
sources=("$tree/framework/text/gbk.cpp" "$tree/framework/text/gbk_windows.cpp" "$here/gbk_table.cpp")
if [ ! -f "$exe" ] || [ -n "$(find "${sources[@]}" "$tree/framework/text/gbk_sequence.h" -newer "$exe")" ]; then
  "$mingw_cxx" -std=c++20 -O2 -static -Wall -Wextra -I"$tree" "${sources[@]}" -o "$exe"
fi
"$linux" >"$work/iconv.txt"
(cd "$work" && run_in_wine "$work/wineprefix" "$exe" | tr -d '\r' >"$work/windows.txt")
stop_wine "$work/wineprefix"
if ! cmp -s "$work/iconv.txt" "$work/windows.txt"; then
  echo "the Windows conversion differs from iconv (< iconv, > Windows; input, output in hex):"
  diff "$work/iconv.txt" "$work/windows.txt" | head -n 40
  exit 1
fi
echo "$(wc -l <"$work/iconv.txt") conversions, the same bytes on both paths"
