#!/usr/bin/env bash
# Photos on the stage: spin tick cost, start-up and peak memory, JPEG decode for a small box.
# Usage: bench/pictures.sh [BUILD_DIR]   (default build/release; builds what it runs)
# Photos are generated once into BUILD_DIR/bench-photos (not committed).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
if [[ $build == "$here/../build/release" ]]; then
  cmake --preset release -S "$here/.." >/dev/null
fi
[[ -n ${BENCH_NO_BUILD:-} ]] || nice -n 10 cmake --build "$build" -j2 --target offscreen_stage_bench floor_bench >/dev/null

export QT_QPA_PLATFORM="offscreen:configfile=$here/stage/full_hd_screen.json"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/rotafor-bench-xdg}
mkdir -p -m700 "$XDG_RUNTIME_DIR"
# The start-up keeps decoded photos in a cache folder of this run, not the user's: the first
# start of each folder fills it, the later ones are warm (bench/startup.sh measures both).
XDG_CACHE_HOME=$(mktemp -d /tmp/rotafor-bench-cache.XXXXXX)
export XDG_CACHE_HOME
trap 'rm -rf "$XDG_CACHE_HOME"' EXIT
bench="$build/bench/offscreen_stage_bench"
floor="$build/bench/floor_bench"
photos="$build/bench-photos"

make_set() {  # name megapixels [background]
  if [[ ! -f $photos/$1/config.a ]]; then
    rm -rf "${photos:?}/$1"
    mkdir -p "$photos/$1"
    "$bench" photos "$photos/$1" "$2" ${3:-} >/dev/null
  fi
}
make_set none 0
make_set 1mp 1
make_set 12mp 12
make_set 48mp 48
make_set 12mp-bg 12 background

echo "== spin (one process, ${BENCH_TICKS:-240} ticks each)"
"$bench" spin "$photos/1mp" "$photos/12mp" "$photos/48mp" 2>/dev/null

echo "== start-up (median of 5 runs each, offscreen 1920x1080; bare = the floor with one Chinese label)"
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
declare -A runs
for i in 1 2 3 4 5; do
  for kind in bare none 12mp-bg; do
    if [[ $kind == bare ]]; then
      line=$(BENCH_T0_NS=$(date +%s%N) "$floor" chinese 2>/dev/null)
    else
      line=$(BENCH_T0_NS=$(date +%s%N) "$bench" startup "$photos/$kind" 2>/dev/null)
    fi
    runs[$kind]+="$line"$'\n'
  done
done
for kind in bare none 12mp-bg; do
  for field in first_paint_ms cpu_at_paint_ms cpu_settled_ms peak_rss_mib; do
    value=$(printf '%s' "${runs[$kind]}" | awk -v f=$field '{for (i = 1; i < NF; ++i) if ($i == f) print $(i + 1)}' | median)
    eval "${field}_${kind//-/_}=$value"
    printf '%-8s %-16s %s\n' "$kind" "$field" "$value"
  done
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "first paint: none/bare $(ratio "$first_paint_ms_none" "$first_paint_ms_bare"), 12mp+bg/none $(ratio "$first_paint_ms_12mp_bg" "$first_paint_ms_none"), 12mp+bg/bare $(ratio "$first_paint_ms_12mp_bg" "$first_paint_ms_bare")"
echo "settled cpu: none/bare $(ratio "$cpu_settled_ms_none" "$cpu_settled_ms_bare"), 12mp+bg/none $(ratio "$cpu_settled_ms_12mp_bg" "$cpu_settled_ms_none")"
echo "peak rss: 12mp+bg/none $(ratio "$peak_rss_mib_12mp_bg" "$peak_rss_mib_none")"

echo "== JPEG 4000x3000 for an 88x52 box"
"$bench" jpeg "$photos/12mp"
