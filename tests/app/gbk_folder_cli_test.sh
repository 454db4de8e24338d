#!/usr/bin/env bash
# A data folder named in GBK (copied from another system) is found by its bytes:
# rotafor --simulate reads the same stock as from a folder with an ASCII name.
set -euo pipefail
rotafor=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gbk_folder="$work/$(printf '\263\351\275\261')"  # 抽奖 in GBK, not valid UTF-8
mkdir "$gbk_folder"
cp "$fixture"/config.a "$fixture"/jieguo.a "$gbk_folder"/
chmod u+w "$gbk_folder"/*.a

fail() { echo "FAIL: $*"; exit 1; }
out=$(LC_ALL=C.UTF-8 "$rotafor" --simulate 200 --data-dir "$gbk_folder")
echo "$out"
grep -q "模拟抽奖 134 次，按奖品数量抽奖（奖品抽完为止）；不写入任何文件。" <<<"$out" || fail "stock not read"
grep -Eq '^8 +59 +59 ' <<<"$out" || fail "slot 8 row"

# A relative name works the same way.
out=$(cd "$work" && LC_ALL=C.UTF-8 "$rotafor" --simulate 200 --data-dir "$(printf '\263\351\275\261')")
grep -q "模拟抽奖 134 次" <<<"$out" || fail "relative GBK folder"
# 0x5C, the backslash, is the second byte of 盶 (B1 5C): it is no separator here.
backslash_folder="$work/$(printf '\261\134')"
mkdir "$backslash_folder"
cp "$gbk_folder"/config.a "$gbk_folder"/jieguo.a "$backslash_folder"/
out=$(LC_ALL=C.UTF-8 "$rotafor" --simulate 200 --data-dir "$backslash_folder")
grep -q "模拟抽奖 134 次" <<<"$out" || fail "GBK character ending in 0x5C"
echo "gbk folder: 1 passed, 0 failed"
