#!/usr/bin/env bash
# Long music in bounded memory, short form: a 30 s MP3 played through the loop with only
# 1 MB of it held and 0.5 MB decoded ahead; the rest is decoded pass by pass. Fails when
# more than 2 MB of samples are held at once (the whole file is 5.3 MB) or when the second pass differs from the
# first. Exits 77 (skipped) without sox and lame.
#   music_memory_test.sh PATH/TO/music_memory_probe
set -euo pipefail
probe=$1
command -v sox >/dev/null && command -v lame >/dev/null || { echo "SKIP: no sox or lame"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 -b 16 -t wav - synth 30 sine 300-900 vol 0.5 2>/dev/null |
  lame --quiet -b 128 - "$work/music.mp3"
"$probe" "$work/music.mp3" --held-mb 1 --ahead-mb 0.5 --at-most-mb 2
