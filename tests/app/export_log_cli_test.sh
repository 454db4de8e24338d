#!/usr/bin/env bash
# rotafor --export-log on a copy of a stored installation with a draw log that holds lines of
# the old form and of the new: CSV, workbook and report come out with no display; a file of
# another kind and a missing data folder end with code 1 and a message.
set -euo pipefail
rotafor=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixture"/config.a "$fixture"/jieguo.a "$work"/
chmod u+w "$work"/*.a
{
  printf '\xef\xbb\xbf序号,时间,奖项,方式,剩余数量,指定结果,记录\r\n'
  printf '1,2026-05-01T14:03:09,3,数量,4,否,中奖\r\n'
  printf '2,2026-12-13 20:15:03+08:00,8,数量,58,是,中奖,,"音箱, 蓝牙",199,\r\n'
  printf '2,2026-12-13 20:16:40+08:00,8,数量,59,是,撤销,,"音箱, 蓝牙",199,按错了\r\n'
} >"$work/中奖记录.csv"
log_before=$(sha256sum "$work/中奖记录.csv")

fail() { echo "FAIL: $*"; exit 1; }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work/runtime"  # Qt's warning about it would stand in the messages
mkdir -m 700 "$XDG_RUNTIME_DIR"

for ending in csv xlsx pdf; do
  out=$("$rotafor" --data-dir "$work" --export-log "$work/out.$ending") || fail "$ending: exit code $?"
  grep -q "已导出到 $work/out.$ending" <<<"$out" || fail "$ending: not told: $out"
  [ -s "$work/out.$ending" ] || fail "$ending: nothing written"
done
cmp -s "$work/中奖记录.csv" "$work/out.csv" || fail "the CSV is not the log"
# The ending chooses the kind in any case: never CSV bytes under an Excel or PDF name.
for name in 记录.XLSX:504b0304 记录.Pdf:25504446 记录.CSV:efbbbfe5; do
  file=$work/${name%%:*}
  "$rotafor" --data-dir "$work" --export-log "$file" >/dev/null || fail "${name%%:*}: exit code $?"
  start=$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')
  [ "$start" = "${name##*:}" ] || fail "${name%%:*}: starts with $start, not ${name##*:}"
done

# Debian's own Python, which has python3-openpyxl, before any other on the path.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
"$python" - "$work/out.xlsx" <<'PY' || fail "workbook"
import sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
lines, totals = book['中奖记录'], book['汇总']
assert lines['B2'].value == datetime.datetime(2026, 5, 1, 14, 3, 9), lines['B2'].value
assert lines['B3'].value == datetime.datetime(2026, 12, 13, 20, 15, 3), lines['B3'].value
assert lines['I3'].value == '音箱, 蓝牙' and lines['K4'].value == '按错了', lines['I3'].value
assert lines['J3'].value == 199, lines['J3'].value
assert lines['P3'].value == '+08:00' and lines['P2'].value is None
assert [c.value for c in totals[9]][5:7] == [1, 1], [c.value for c in totals[9]]
PY

text=$(pdftotext -layout "$work/out.pdf" -)
for expected in 汇总 合计 "2026-05-01 14:03:09" "2026-12-13 20:15:03" "2026-12-13 20:16:40" \
                "音箱, 蓝牙" 按错了 指定结果 操作员签字 监督人签字; do
  grep -qF "$expected" <<<"$text" || fail "report lacks $expected"
done

if "$rotafor" --data-dir "$work" --export-log "$work/out.txt" 2>"$work/err"; then
  fail "a .txt export was accepted"
else
  [ $? -eq 1 ] || fail "a .txt export: exit code not 1"
fi
grep -qx "rotafor: $work/out.txt：文件名要以 .csv、.xlsx 或 .pdf 结尾" "$work/err" ||
  fail "a .txt export: $(cat "$work/err")"
if "$rotafor" --data-dir "$work/missing" --export-log "$work/x.csv" 2>"$work/err"; then
  fail "a missing data folder was accepted"
fi
grep -qx "rotafor: 数据文件夹不存在：$work/missing" "$work/err" ||
  fail "missing folder: $(cat "$work/err")"
if "$rotafor" --data-dir "$work" --export-log "$work/no/such/folder/x.pdf" 2>"$work/err"; then
  fail "an unwritable target was accepted"
fi
printf 'rotafor: 中奖记录未能导出！\n原因：要保存到的文件夹不存在\n文件：%s\n' \
  "$work/no/such/folder/x.pdf" | cmp -s - "$work/err" || fail "unwritable target: $(cat "$work/err")"
[ "$log_before" = "$(sha256sum "$work/中奖记录.csv")" ] || fail "the log changed"

# A log that cannot be read is told as such, naming the log (never a missing right to write).
mv "$work/中奖记录.csv" "$work/log.csv"
mkdir "$work/中奖记录.csv"
if "$rotafor" --data-dir "$work" --export-log "$work/y.xlsx" 2>"$work/err"; then
  fail "an unreadable log was exported"
fi
printf 'rotafor: 中奖记录未能导出：中奖记录无法读出！\n原因：是一个文件夹\n文件：%s\n' \
  "$work/中奖记录.csv" | cmp -s - "$work/err" || fail "unreadable log: $(cat "$work/err")"
[ ! -e "$work/y.xlsx" ] || fail "unreadable log: a workbook was written"
echo "export-log: 1 passed, 0 failed"
