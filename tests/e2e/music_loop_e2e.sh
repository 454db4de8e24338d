#!/usr/bin/env bash
# Background music through a PulseAudio null sink: runs a private sound server, makes a 2 s
# MP3 test tone and hands both to the music loop test, which records the sink and checks
# what it hears. Exits 77 (skipped) only when the sound server cannot start.
#   music_loop_e2e.sh PATH/TO/music_loop_test
set -euo pipefail
test_program=$1

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_RUNTIME_DIR=$work/xdg
mkdir -p "$HOME" && mkdir -m700 -p "$XDG_RUNTIME_DIR"
socket=$work/pulse.socket
cat >"$work/server.pa" <<CONFIG
load-module module-native-protocol-unix auth-anonymous=1 socket=$socket
load-module module-null-sink sink_name=nullsink
set-default-sink nullsink
CONFIG
pulseaudio -n -F "$work/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --disable-shm=yes --log-target=file:"$work/server.log" &
pids+=($!)
export PULSE_SERVER=unix:$socket
for _ in $(seq 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  echo "SKIP: pulseaudio could not start:"
  tail -n 5 "$work/server.log" 2>/dev/null || true
  exit 77
fi

# The music: 2 s of a 440 Hz tone at half of full scale.
sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 2 sine 440 vol 0.5
lame --quiet -b 128 "$work/tone.wav" "$work/music.mp3"

# A silent stream keeps the sink running, so that the recording's time is wall time.
pacat -p --raw --format=s16le --channels=1 --rate=8000 </dev/zero &
pids+=($!)

ROTAFOR_TEST_MUSIC=$work/music.mp3 QT_QPA_PLATFORM=offscreen "$test_program"
