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
# POSIX permission bits do not exist on Windows; the data folder's places on disk are Linux
# ones (XDG, HOME) in those tests (windows_records_test.cpp has Windows' own); Windows has
# neither FIFOs nor symbolic links a test may make.
skip='ProfileFile.KeepsThePermissionsOfTheFile:DataFolderOnDisk.*'
skip="$skip:LoggedRecordsTest.everyWinCountsWhateverTheLogIs:ExportFileTest.targetsThatAreNoFilesAreRefusedAtOnce"
cd "$build"
# A write-protected medium: a read-only file system mounted in a mount namespace of this
# script's own (root only), so nothing is left mounted whatever happens to the script.
if [ "$(id -u)" = 0 ] && [ -z "${ROTAFOR_IN_MOUNT_NAMESPACE:-}" ] && unshare -m true 2>/dev/null; then
  stop_wine "$build/wineprefix"
  ROTAFOR_IN_MOUNT_NAMESPACE=1 exec unshare -m --propagation private "$here/$(basename "$0")" "$@"
fi
if [ -n "${ROTAFOR_IN_MOUNT_NAMESPACE:-}" ]; then
  medium="$build/write-protected"
  mkdir -p "$medium"
  if mount -t tmpfs -o size=1m,mode=0755 rotafor-medium "$medium"; then
    mkdir "$medium/有数据" "$medium/空"
    printf '[zbt]\r\n1=9\r\n' >"$medium/有数据/config.a"
    mount -o remount,ro "$medium"
    export ROTAFOR_WRITE_PROTECTED_FOLDER="Z:$medium"
  fi
fi
status=0
run_in_wine "$build/wineprefix" tests/core_tests.exe --gtest_filter="-$skip" --gtest_brief=1 || status=$?
stop_wine "$build/wineprefix"
exit $status
