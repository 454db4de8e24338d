#!/usr/bin/env bash
# Builds Rotafor for 64-bit Windows and its two packages in build/windows:
#   rotafor-<version>-windows-x64.zip  a portable folder: the program, the Qt DLLs and
#                                      plug-ins it needs, 使用说明.txt
#   rotafor-<version>-setup.exe        the NSIS installer
# The MinGW prefix (Qt and the libraries) is built first when missing: see build_prefix.sh.
set -euo pipefail
tree=$(cd "$(dirname "$(readlink -f "$0")")/../.." && pwd)
cd "$tree"
started=$(date +%s)
prefix=$(tools/windows/build_prefix.sh | tail -n 1)
version=$(sed -n 's/^project(Rotafor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=$tree/build/windows
build=$out/build
name=rotafor-$version-windows-x64
stage=$out/$name

export ROTAFOR_MINGW_PREFIX=$prefix
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DROTAFOR_BUILD_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX="$stage" >/dev/null
cmake --build "$build" --target rotafor -j2

rm -rf "$stage"
mkdir -p "$stage"
cp "$build/app/rotafor.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage/rotafor.exe"
# Qt's modules and plug-ins the program loads, and the MinGW runtime: nothing else.
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Concurrent Qt6PrintSupport Qt6Multimedia Qt6Network; do
  cp "$prefix/bin/$dll.dll" "$stage/"
done
for plugin in platforms/qwindows styles/qwindowsvistastyle multimedia/windowsmediaplugin; do
  mkdir -p "$stage/plugins/$(dirname "$plugin")"
  cp "$prefix/plugins/$plugin.dll" "$stage/plugins/$plugin.dll"
done
printf '[Paths]\r\nPlugins = plugins\r\n' >"$stage/qt.conf"
cp "$prefix"/bin/libturbojpeg.dll "$prefix"/bin/libjpeg-62.dll "$prefix"/bin/libxlsxwriter.dll "$stage/"
cp /usr/x86_64-w64-mingw32/lib/zlib1.dll "$stage/"
gcc_lib=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
cp "$gcc_lib/libstdc++-6.dll" "$gcc_lib/libgcc_s_seh-1.dll" "$stage/"
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
# Notepad takes a text with a byte order mark for UTF-8 on every Windows 10.
{ printf '\xEF\xBB\xBF'; sed "s/@VERSION@/$version/" packaging/windows/使用说明.txt.in; } >"$stage/使用说明.txt"
find "$stage" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

(cd "$out" && rm -f "$name.zip" && zip -qr -9 "$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSOURCE="$stage" -DICON="$build/packaging/windows/rotafor.ico" \
  -DOUTPUT="$out/rotafor-$version-setup.exe" packaging/windows/rotafor.nsi
echo "folder $(du -sh "$stage" | cut -f1), zip $(du -h "$out/$name.zip" | cut -f1)," \
  "installer $(du -h "$out/rotafor-$version-setup.exe" | cut -f1); $(( ($(date +%s) - started) / 60 )) min"
ls -l "$out/$name.zip" "$out/rotafor-$version-setup.exe"
