#!/usr/bin/env bash
# Compares Rotafor's profile rules with Wine's GetPrivateProfileStringA /
# WritePrivateProfileStringA in code page 936 on a generated corpus.
#   profile_corpus_test.sh OURS_PROGRAM WORK_FOLDER [CASES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/windows_tools.sh"
need_windows_tools
ours=$1
work=$2
cases=${3:-10000}
mkdir -p "$work/files"

exe=$work/profile_corpus_windows.exe
if [ ! -f "$exe" ] || [ "$here/profile_corpus_windows.cpp" -nt "$exe" ]; then
  "$mingw_cxx" -O2 -static -Wall -Wextra -o "$exe" "$here/profile_corpus_windows.cpp"
fi
python3 "$here/profile_corpus.py" --count "$cases" >"$work/corpus.txt"

started=$(date +%s)
(cd "$work/files" && run_in_wine "$work/wineprefix" "$exe" <"$work/corpus.txt" >"$work/windows.txt" 2>"$work/windows.log")
stop_wine "$work/wineprefix"
grep -q "ANSI code page 936" "$work/windows.log" || { echo "Wine did not run in code page 936:"; cat "$work/windows.log"; exit 1; }
"$ours" "$work/files" <"$work/corpus.txt" >"$work/ours.txt"
echo "corpus run in $(( $(date +%s) - started )) s"
python3 "$here/profile_corpus_compare.py" "$work/corpus.txt" "$work/ours.txt" "$work/windows.txt"
