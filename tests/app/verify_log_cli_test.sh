#!/usr/bin/env bash
# rotafor --verify-log with no display: a log made here as the program writes it (chained
# check values, seeds replayed through the draw's generator) holds and ends with 0; one
# edited number is named by its line and ends with 1; lines of older versions are listed
# and do not fail; the counts of jieguo.a are compared for the data folder's own log.
set -euo pipefail
rotafor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
# Six wins drawn from the table 1/2/3/0/0/0/0/40 after a settings line, then older lines.
"$python" - "$work" <<'PY'
import hashlib, sys
folder = sys.argv[1]
def position(seed, size):
    state = (seed * 214013 + 2531011) & 0xFFFFFFFF
    if state >= 1 << 31:
        state -= 1 << 32
    return 1 + (state ^ (state >> 15)) % size
stored = [1, 2, 3, 0, 0, 0, 0, 40]
table = list(stored)
lines, previous = [], "0" * 16
def add(text):
    global previous
    previous = hashlib.sha256((previous + "\n" + text).encode()).hexdigest()[:16]
    lines.append(text + "," + previous)
add("0,2026-05-01 14:00:00+08:00,,数量,,,设置,,,,奖项设置,,%s," % "/".join(map(str, stored)))
seed = 977
for n in range(1, 7):
    k = position(seed, sum(table))
    ends = [sum(table[:i + 1]) for i in range(8)]
    slot = next(i for i, e in enumerate(ends) if e >= k) + 1
    add("%d,2026-05-01 14:0%d:00+08:00,%d,数量,%d,否,中奖,,第%d号奖品,,,%d,%s,%d" % (
        n, n, slot, table[slot - 1] - 1, slot, seed, "/".join(map(str, table)), k))
    table[slot - 1] -= 1
    seed = (seed * 7919 + 13) & 0xFFFFFFFF
header = "序号,时间,奖项,方式,剩余数量,指定结果,记录,补记,奖品名称,奖品价值,原因,种子,奖项数量表,位置,校验"
with open(folder + "/中奖记录.csv", "wb") as f:
    f.write(("\ufeff" + header + "\r\n" + "".join(l + "\r\n" for l in lines)).encode())
counts = [stored[i] - table[i] for i in range(8)]
with open(folder + "/jieguo.a", "wb") as f:
    f.write(("[zjjg]\r\n" + "".join("j%d=%d\r\n" % (i + 1, c) for i, c in enumerate(counts))).encode())
PY

out=$("$rotafor" --data-dir "$work" --verify-log) || fail "a log as written: exit code $?: $out"
grep -qF "共 6 次抽奖，全部复核无误" <<<"$out" || fail "a log as written: $out"
out=$("$rotafor" --verify-log "$work/中奖记录.csv") || fail "the log by name: exit code $?: $out"

# One number edited: line 4 named, exit code 1.
sed '4s/,否,中奖,/,是,中奖,/' "$work/中奖记录.csv" >"$work/改过.csv"
if out=$("$rotafor" --data-dir "$work" --verify-log "$work/改过.csv"); then
  fail "an edited log passed: $out"
fi
grep -q "^第 4 行：校验值不符" <<<"$out" || fail "the edited line is not named: $out"
grep -qF "处未通过复核" <<<"$out" || fail "no summary: $out"

# A win less in jieguo.a than in the log.
sed -i 's/^j8=\([0-9]*\)/j8=99/' "$work/jieguo.a"
if out=$("$rotafor" --data-dir "$work" --verify-log); then
  fail "counts that are not the log's passed: $out"
fi
grep -qF "第8号奖品的中奖次数与记录不符" <<<"$out" || fail "the counts are not named: $out"

# Lines of older versions are listed, not failed.
printf '\xef\xbb\xbf序号,时间,奖项,方式,剩余数量,指定结果,记录\r\n1,2026-05-01T14:03:09,3,数量,4,否,中奖\r\n' \
  >"$work/旧.csv"
out=$("$rotafor" --verify-log "$work/旧.csv") || fail "an old log failed: $out"
grep -qF "第 2 行：旧记录，无法复核" <<<"$out" || fail "the old line is not listed: $out"

# A log that is not there.
if out=$("$rotafor" --verify-log "$work/没有.csv"); then
  fail "a missing log passed: $out"
fi
grep -qF "中奖记录无法读出" <<<"$out" || fail "a missing log is not told: $out"
echo "verify-log: all cases hold"
