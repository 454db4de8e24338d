#!/usr/bin/env bash
# Runs a gtest binary (with its arguments) as an ordinary user, in a temporary folder of its
# own that this user may write, and fails when any test skips itself. Tests that need the
# system's refusals (a file nobody may read or write) are skipped by root, and CI runs as
# root: there a copy of the binary runs as `nobody` through setpriv. Ends with 77 (skipped)
# only when no ordinary user can run it, saying why.
set -uo pipefail
binary=$1
shift
skip() { echo "SKIPPED: $*"; exit 77; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
run=("$binary" "$@")
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "setpriv (util-linux) is missing, so root cannot become an ordinary user"
  id nobody >/dev/null 2>&1 || skip "this system has no user nobody"
  group=$(id -gn nobody)
  chown nobody:"$group" "$folder" && chmod 700 "$folder"
  # The build folder may lie where nobody cannot reach it (a home folder of mode 700): the
  # binary runs from a copy in the test's own folder.
  cp "$binary" "$folder/" || exit 1
  copy=$folder/$(basename "$binary")
  chmod 755 "$copy"
  setpriv --reuid=nobody --regid="$group" --clear-groups -- test -x "$copy" ||
    skip "nobody cannot run a copy of $binary in $folder"
  run=(setpriv --reuid=nobody --regid="$group" --clear-groups -- "$copy" "$@")
fi

cd "$folder" || exit 1
output=$(env TMPDIR="$folder" HOME="$folder" "${run[@]}" 2>&1)
status=$?
echo "$output"
[ "$status" -eq 0 ] || exit "$status"
if grep -q '^\[  SKIPPED \]' <<<"$output"; then
  echo "FAIL: a test skipped itself though it ran as an ordinary user"
  exit 1
fi
grep -q '^\[  PASSED  \] [1-9]' <<<"$output" || { echo "FAIL: no test ran"; exit 1; }
