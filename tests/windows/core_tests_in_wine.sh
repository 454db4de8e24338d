#!/usr/bin/env bash
# Cross-builds the core tests with MinGW-w64 (GoogleTest from Debian's source) and runs them
# under Wine in code page 936.
#   core_tests_in_wine.sh SOURCE_TREE BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/windows_tools.sh"
need_windows_tools
tree=$1
build=$2
if [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
  echo "skipped: no GoogleTest source in /usr/src/googletest (libgtest-dev)"
  exit 77
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Debug -DROTAFOR_BUILD_GUI=OFF -DROTAFOR_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target core_tests -j2 >"$build/build.log" 2>&1 || { tail -n 40 "$build/build.log"; exit 1; }
# POSIX permission bits do not exist on Windows; the data folder's places are still Linux ones
# (XDG, HOME) in records/data_folder.
skip='ProfileFile.KeepsThePermissionsOfTheFile:DataFolderOnDisk.*'
cd "$build"
run_in_wine "$build/wineprefix" tests/core_tests.exe --gtest_filter="-$skip" --gtest_brief=1
status=$?
stop_wine "$build/wineprefix"
exit $status
