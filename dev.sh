#!/usr/bin/env bash
# Rotafor developer entry point for a fresh Debian 12 machine.
#   ./dev.sh run    install what is missing, build, start Rotafor
#   ./dev.sh test   install what is missing, build, run every test
#   ./dev.sh package  build a release and the Debian package rotafor_<version>_<arch>.deb
#   ./dev.sh windows  build the Windows zip and installer in build/windows (the first run also
#                     builds Qt for MinGW from Debian's sources: about 1.5 hours on two cores)
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
  libturbojpeg0-dev libjpeg62-turbo-dev zlib1g-dev libx11-dev libxcb1-dev libxlsxwriter-dev
  libminizip-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  fonts-noto-cjk fonts-arphic-ukai fonts-wqy-microhei
  xvfb xauth xdotool imagemagick openbox x11-apps x11-utils
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  desktop-file-utils appstream dpkg-dev fakeroot file
  pulseaudio pulseaudio-utils sox lame python3 python3-openpyxl poppler-utils
  libxdamage-dev valgrind
)
# Cross-building for Windows and testing it under Wine (the test command runs the core tests
# and the profile comparison there).
windows_packages=(
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine wine64 nsis nasm zip locales
)

# install_missing [PACKAGE...]: the packages above, and those given, that are not installed.
install_missing() {
  local missing=()
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# build PRESET [TARGET...]: configures, then builds the targets given (all when none).
build() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build --preset "$preset" --target "$@"
  else
    cmake --build --preset "$preset"
  fi
}

case "${1:-}" in
  run)
    install_missing
    build release rotafor
    shift
    exec ./build/release/app/rotafor "$@"
    ;;
  test)
    install_missing "${windows_packages[@]}"
    build debug
    ctest --preset debug
    ;;
  package)
    install_missing
    build release
    (cd build/release && cpack --config CPackConfig.cmake)
    if command -v lintian >/dev/null; then
      lintian build/release/rotafor_*.deb
    fi
    ;;
  windows)
    install_missing "${windows_packages[@]}"
    tools/windows/enable_debian_sources.sh
    exec tools/windows/package.sh
    ;;
  *)
    echo "usage: $0 run|test|package|windows" >&2
    exit 2
    ;;
esac
