#!/usr/bin/env bash
# rotafor --simulate on a copy of a stored installation: the table comes out, nothing is written.
set -euo pipefail
rotafor=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixture"/config.a "$fixture"/jieguo.a "$work"/
chmod u+w "$work"/*.a
before=$(cd "$work" && ls -lA --time-style=full-iso && sha256sum config.a jieguo.a)

out=$("$rotafor" --simulate 200 --data-dir "$work")
echo "$out"

fail() { echo "FAIL: $*"; exit 1; }
grep -q "134 draws simulated in the quantity (stock used up) mode" <<<"$out" || fail "draw count"
grep -q "Nothing was left to draw after 134 of 200 draws." <<<"$out" || fail "end of stock"
# Slot 1 has nothing left (1 stocked, 1 won); slot 8 has 59 of 134.
grep -Eq '^1 +0 +0 ' <<<"$out" || fail "slot 1 row"
grep -Eq '^8 +59 +59 +44\.03% +44\.03%$' <<<"$out" || fail "slot 8 row"
grep -q "Seeds (simulated millisecond clock): " <<<"$out" || fail "seed range"

after=$(cd "$work" && ls -lA --time-style=full-iso && sha256sum config.a jieguo.a)
[ "$before" = "$after" ] || fail "the data folder changed"

"$rotafor" --simulate abc --data-dir "$work" >/dev/null 2>&1 && fail "a bad count was accepted"
echo "simulate: 1 passed, 0 failed"
