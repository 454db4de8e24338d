#!/usr/bin/env bash
# Rotafor developer entry point for a fresh Debian 12 machine.
#   ./dev.sh run    install what is missing, build, start Rotafor
#   ./dev.sh test   install what is missing, build, run every test
#   ./dev.sh package  build a release and the Debian package rotafor_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
  libturbojpeg0-dev libjpeg62-turbo-dev libx11-dev libxcb1-dev libxlsxwriter-dev libminizip-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  fonts-noto-cjk fonts-arphic-ukai fonts-wqy-microhei
  xvfb xauth xdotool imagemagick openbox x11-apps x11-utils
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  desktop-file-utils appstream dpkg-dev fakeroot file
  pulseaudio pulseaudio-utils sox lame python3 python3-openpyxl poppler-utils
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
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
    install_missing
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
  *)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
