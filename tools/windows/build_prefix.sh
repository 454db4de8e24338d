#!/usr/bin/env bash
# Builds the MinGW-w64 libraries Rotafor's Windows build needs, from Debian's own source
# packages, into a cache folder outside the tree:
#   Qt 6.4.2 (Core, Gui, Widgets, Concurrent, PrintSupport with the PDF writer, Test,
#   the windows platform plug-in, Multimedia with Windows Media Foundation),
#   libjpeg-turbo and libxlsxwriter.
# The folder is named and stamped by the source versions and the compiler; a finished
# prefix with the same stamp is reused at once. Prints the folder on its last line.
#   tools/windows/build_prefix.sh [--jobs N]
# First run: about 1.5 hours on two cores.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
tree=$(cd "$here/../.." && pwd)
jobs=2
[ "${1:-}" = "--jobs" ] && jobs=$2

qt_version=6.4.2
cache=${ROTAFOR_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rotafor}
prefix=${ROTAFOR_MINGW_PREFIX:-$cache/mingw-qt-$qt_version}
work=$cache/mingw-src
toolchain=$tree/cmake/mingw-w64-x86_64.cmake

source_version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n1; }
stamp_text() {
  echo "qt6-base $(source_version qt6-base)"
  echo "qt6-multimedia $(source_version qt6-multimedia)"
  echo "libjpeg-turbo $(source_version libjpeg-turbo)"
  echo "libxlsxwriter $(source_version libxlsxwriter)"
  echo "compiler $(x86_64-w64-mingw32-g++-posix -dumpfullversion)"
}

if [ -f "$prefix/rotafor-prefix.stamp" ] && [ "$(stamp_text)" = "$(cat "$prefix/rotafor-prefix.stamp")" ]; then
  echo "MinGW prefix ready (reused): $prefix"
  echo "$prefix"
  exit 0
fi

if ! apt-cache showsrc qt6-base >/dev/null 2>&1 || [ -z "$(source_version qt6-base)" ]; then
  echo "Debian's source lines are off: add a 'Types: deb-src' entry beside the Debian one in" >&2
  echo "/etc/apt/sources.list.d/ and run apt-get update." >&2
  exit 1
fi

started=$(date +%s)
say() { echo "[$(date +%H:%M:%S) +$(( $(date +%s) - started ))s] $*"; }
mkdir -p "$work" "$prefix"
cd "$work"

fetch() { # package: unpack Debian's source (patches applied) once
  local dir
  dir=$(find . -maxdepth 1 -type d -name "$1-*" | head -n1)
  if [ -z "$dir" ]; then
    apt-get source -q "$1" >/dev/null
    dir=$(find . -maxdepth 1 -type d -name "$1-*" | head -n1)
  fi
  echo "$work/${dir#./}"
}

common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DROTAFOR_MINGW_PREFIX="$prefix"
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release)

say "zlib: $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev) from libz-mingw-w64-dev"

src=$(fetch libjpeg-turbo)
say "libjpeg-turbo from $src"
cmake -S "$src" -B build-jpeg "${common[@]}" -DENABLE_SHARED=ON -DENABLE_STATIC=OFF \
  -DWITH_JAVA=OFF -DWITH_TURBOJPEG=ON -DWITH_SIMD="$(command -v nasm >/dev/null && echo ON || echo OFF)" >/dev/null
cmake --build build-jpeg -j"$jobs"
cmake --install build-jpeg >/dev/null

src=$(fetch libxlsxwriter)
say "libxlsxwriter from $src"
cmake -S "$src" -B build-xlsx "${common[@]}" -DBUILD_SHARED_LIBS=ON -DUSE_SYSTEM_MINIZIP=OFF \
  -DUSE_STANDARD_TMPFILE=OFF -DZLIB_ROOT=/usr/x86_64-w64-mingw32 >/dev/null
cmake --build build-xlsx -j"$jobs"
cmake --install build-xlsx >/dev/null

src=$(fetch qt6-base)
say "Qt base from $src"
# Debian's +dfsg source lacks the pen-tablet header (src/3rdparty/wintab): no tablet events.
cmake -S "$src" -B build-qtbase "${common[@]}" -DBUILD_SHARED_LIBS=ON \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_freetype=ON -DFEATURE_pdf=ON -DFEATURE_printsupport=ON -DFEATURE_concurrent=ON \
  -DFEATURE_xml=ON -DFEATURE_network=ON -DFEATURE_ssl=OFF >/dev/null
cmake --build build-qtbase -j"$jobs"
cmake --install build-qtbase >/dev/null

src=$(fetch qt6-multimedia)
say "Qt Multimedia from $src"
# Video shaders need Qt Shader Tools for Windows; Rotafor plays sound only, so without
# them the video paths go without their precompiled shaders.
if [ ! -f "$prefix/lib/cmake/Qt6ShaderTools/Qt6ShaderToolsConfig.cmake" ]; then
  grep -q 'if(COMMAND qt_internal_add_shaders)' "$src/src/multimedia/CMakeLists.txt" || \
    sed -i '0,/^find_package(Qt6 COMPONENTS ShaderTools)/s//&\nif(NOT COMMAND qt_internal_add_shaders)\n  function(qt_internal_add_shaders)\n  endfunction()\nendif()/' \
      "$src/src/multimedia/CMakeLists.txt"
fi
cmake -S "$src" -B build-qtmultimedia -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
grep -q 'QT_FEATURE_wmf:INTERNAL=ON' build-qtmultimedia/CMakeCache.txt || { say "Windows Media Foundation not found"; exit 1; }
cmake --build build-qtmultimedia -j"$jobs"
cmake --install build-qtmultimedia >/dev/null

stamp_text >"$prefix/rotafor-prefix.stamp"
say "MinGW prefix built in $(( ($(date +%s) - started) / 60 )) min: $prefix"
echo "$prefix"
