#!/usr/bin/env bash
# Qt, libjpeg-turbo and libxlsxwriter for MinGW are built from Debian's source packages: adds
# a "Types: deb-src" entry beside the Debian one when there is none, and updates the lists.
set -euo pipefail
if apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version:'; then
  exit 0
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Adding Debian's source lines (/etc/apt/sources.list.d/debian-src.sources)"
$sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
$sudo apt-get update -q
