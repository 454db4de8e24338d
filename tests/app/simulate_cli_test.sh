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
grep -q "模拟抽奖 134 次，按奖品数量抽奖（奖品抽完为止）；不写入任何文件。" <<<"$out" || fail "draw count"
grep -q "抽到第 134 次后已没有奖品可抽（要求 200 次）。" <<<"$out" || fail "end of stock"
# Slot 1 has nothing left (1 stocked, 1 won); slot 8 has 59 of 134.
grep -Eq '^奖项 +库存 +中奖次数 +占比 +预期占比$' <<<"$out" || fail "column heads"
grep -Eq '^1 +0 +0 ' <<<"$out" || fail "slot 1 row"
grep -Eq '^8 +59 +59 +44\.03% +44\.03%$' <<<"$out" || fail "slot 8 row"
grep -q "随机种子（模拟的毫秒时钟）：[0-9]* \.\. [0-9]*$" <<<"$out" || fail "seed range"

after=$(cd "$work" && ls -lA --time-style=full-iso && sha256sum config.a jieguo.a)
[ "$before" = "$after" ] || fail "the data folder changed"

if "$rotafor" --simulate abc --data-dir "$work" >/dev/null 2>"$work/err"; then
  fail "a bad count was accepted"
else
  [ $? -eq 2 ] || fail "a bad count: exit code not 2"
fi
grep -q "^rotafor: --simulate 后面要写抽奖次数（0 或正整数），不是“abc”$" "$work/err" ||
  fail "a bad count: $(cat "$work/err")"
grep -q "^用法：rotafor \[选项\]$" "$work/err" || fail "a bad count: no usage"
for wrong in "--bogus" "--data-dir"; do
  "$rotafor" $wrong >/dev/null 2>"$work/err" && fail "$wrong was accepted"
  grep -Eq "^rotafor: (不认识的选项 --bogus|--data-dir 后面缺少它的值)$" "$work/err" ||
    fail "$wrong: $(cat "$work/err")"
done

# The help and the data folder in Chinese: no English word but option names, paths and kinds.
help=$("$rotafor" --help --data-dir "$work")
grep -q "^当前的数据文件夹：$work（由 --data-dir 指定）$" <<<"$help" || fail "help: data folder"
english=$(grep -oE '[A-Za-z]{3,}' <<<"${help//"$work"/}" | grep -vxE \
  'rotafor|Rotafor|data|dir|simulate|export|log|version|help|XDG_DATA_HOME|XDG|DATA|HOME|local|share|CSV|csv|Excel|xlsx|PDF|pdf' || true)
[ -z "$english" ] || fail "help has English words: $english"
echo "simulate: 1 passed, 0 failed"
