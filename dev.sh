#!/usr/bin/env bash
# Rotafor developer entry point for a fresh Debian 12 machine.
#   ./dev.sh run    install what is missing, build, start Rotafor
#   ./dev.sh test   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
  libturbojpeg0-dev libx11-dev libxcb1-dev libxlsxwriter-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  fonts-noto-cjk fonts-arphic-ukai
  xvfb xauth xdotool imagemagick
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

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

case "${1:-}" in
  run)
    install_missing
    build release
    shift
    exec ./build/release/app/rotafor "$@"
    ;;
  test)
    install_missing
    build debug
    ctest --preset debug
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
