#!/usr/bin/env bash
# Start-up against its floors, in paired runs: each round launches the plain floor, the Chinese
# floor, the stage with an empty data folder and the stage with eight 12 MP photos and a 4K
# background, one after the other, so that all four see the same load; the figures are the
# medians over the rounds and the ratios are taken from them.
# Usage: bench/startup.sh [BUILD_DIR] [ROUNDS]   (default build/release, 9 rounds)
#   BENCH_NO_BUILD=1 uses the binaries as they are.
#   BENCH_BEFORE=DIR also runs DIR/offscreen_stage_bench (an older build) in each round, as "none-before"
#   and "12mp-bg-before", so that before and after are measured under the same load.
# The program keeps decoded photos in the user's cache folder: "12mp-bg" runs with a cache that
# an earlier start filled (warm), "12mp-bg-cold" with an empty one each time (a first start).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
rounds=${2:-9}
if [[ -z ${BENCH_NO_BUILD:-} ]]; then
  cmake --preset release -S "$here/.." >/dev/null
  nice -n 10 cmake --build "$build" -j2 --target offscreen_stage_bench floor_bench >/dev/null
fi
export QT_QPA_PLATFORM="offscreen:configfile=$here/stage/full_hd_screen.json"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/rotafor-bench-xdg}
mkdir -p -m700 "$XDG_RUNTIME_DIR"
bench=${BENCH_STAGE:-$build/bench/offscreen_stage_bench}
floor=${BENCH_FLOOR:-$build/bench/floor_bench}
photos=${BENCH_PHOTOS:-$here/../build/release/bench-photos}

for set in "none 0" "12mp-bg 12 background"; do
  read -r name mp bg <<<"$set"
  if [[ ! -f $photos/$name/config.a ]]; then
    rm -rf "${photos:?}/$name" && mkdir -p "$photos/$name"
    "$bench" photos "$photos/$name" "$mp" ${bg:-} >/dev/null
  fi
done

# The cache folder of the warm runs, filled once before the rounds.
warm_cache=$(mktemp -d /tmp/rotafor-bench-cache.XXXXXX)
trap 'rm -rf "$warm_cache"' EXIT
XDG_CACHE_HOME=$warm_cache "$bench" startup "$photos/12mp-bg" >/dev/null 2>&1

kinds=(plain chinese none 12mp-bg 12mp-bg-cold)
before=${BENCH_BEFORE:-}
[[ -z $before ]] || kinds+=(none-before 12mp-bg-before)
declare -A runs
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < rounds; ++i)); do
  for kind in "${kinds[@]}"; do
    case $kind in
      plain | chinese) line=$(BENCH_T0_NS=$(date +%s%N) "$floor" "$kind" 2>/dev/null) ;;
      *-before) line=$(BENCH_T0_NS=$(date +%s%N) "$before/offscreen_stage_bench" startup "$photos/${kind%-before}" 2>/dev/null) ;;
      *-cold)
        cold_cache=$(mktemp -d /tmp/rotafor-bench-cold.XXXXXX)
        line=$(XDG_CACHE_HOME=$cold_cache BENCH_T0_NS=$(date +%s%N) "$bench" startup "$photos/${kind%-cold}" 2>/dev/null)
        rm -rf "$cold_cache" ;;
      *) line=$(XDG_CACHE_HOME=$warm_cache BENCH_T0_NS=$(date +%s%N) "$bench" startup "$photos/$kind" 2>/dev/null) ;;
    esac
    runs[$kind]+="$line"$'\n'
  done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
declare -A value
fields=(first_paint_ms cpu_at_paint_ms cpu_settled_ms peak_rss_mib)
printf '%-16s' ""; printf '%16s' "${fields[@]}"; echo
for kind in "${kinds[@]}"; do
  printf '%-16s' "$kind"
  for field in "${fields[@]}"; do
    v=$(printf '%s' "${runs[$kind]}" | awk -v f="$field" '{for (i = 1; i < NF; ++i) if ($i == f) print $(i + 1)}' | median)
    value[$kind.$field]=$v
    printf '%16s' "$v"
  done
  echo
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
pairs=("none chinese" "none plain" "chinese plain" "12mp-bg none" "12mp-bg-cold none")
[[ -z $before ]] || pairs+=("none-before chinese" "12mp-bg-before none-before" "none none-before" "12mp-bg 12mp-bg-before" "12mp-bg-cold 12mp-bg-before")
for pair in "${pairs[@]}"; do
  read -r a b <<<"$pair"
  printf '%-28s' "$a / $b"
  for field in "${fields[@]}"; do
    printf '%16s' "$(ratio "${value[$a.$field]}" "${value[$b.$field]}")"
  done
  echo
done
