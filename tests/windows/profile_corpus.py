#!/usr/bin/env python3
"""Writes a corpus of profile-file cases, one a line, for the comparison of Rotafor's profile
rules with the Windows API (GetPrivateProfileStringA / WritePrivateProfileStringA, code page
936). A line: kind, the file's bytes, the write (section, key, value; "-" for none) and the
lookups made afterwards, every text in hex ("-" = absent, "=" = empty):
    W|R content section key value probe-section:probe-key,...
"""
import argparse
import random

ASCII_NAMES = ["zbt", "yanse", "zjjg", "jxsz", "Title", "count", "a", "Key1", "n0", "Pass word"]
# Trail bytes 0x5B '[', 0x5C '\\' and 0x5D ']' inside double-byte characters.
TRICKY = ["乕", "乚", "乗", "刐", "刔", "刓", "僝"]
GBK_NAMES = ["奖项", "一等奖", "中奖结果", "标题", "颜色", "宋体", "隶书", "奖品图片", "抽奖"]
VALUES = ["1", "0", "-5", "2147483648", "红色", "第一届 抽奖大会", "a=b", "x ; y", "  spaced  ",
          '"quoted"', "'single'", '"half', '" inner "', "", "C:\\奖品\\图片.jpg", "乚乗刔"]


def pick_name(rng):
    r = rng.random()
    if r < 0.45:
        name = rng.choice(ASCII_NAMES)
        if rng.random() < 0.3:  # another letter case
            name = "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in name)
        return name
    if r < 0.8:
        return rng.choice(GBK_NAMES)
    return rng.choice(GBK_NAMES + ASCII_NAMES) + rng.choice(TRICKY)


def pick_value(rng):
    r = rng.random()
    if r < 0.03:  # a long line, beyond the 10,240-byte buffer now and then
        return "值" * rng.randint(1000, 6000)
    if r < 0.6:
        return rng.choice(VALUES)
    return "".join(rng.choice(VALUES) for _ in range(rng.randint(1, 3)))


def encode(text, utf8):
    return text.encode("utf-8" if utf8 else "gbk")


def make_file(rng, utf8):
    endings = [b"\r\n"] if rng.random() < 0.5 else [b"\r\n", b"\n", b"\r"]
    lines = []
    pairs = []
    section = None
    for _ in range(rng.randint(0, 14)):
        r = rng.random()
        blanks = b" " * rng.choice([0, 0, 0, 1, 2]) + (b"\t" if rng.random() < 0.05 else b"")
        if r < 0.22 or section is None and r < 0.5:
            section = pick_name(rng)
            name = encode(section, utf8)
            form = rng.random()
            if form < 0.75:
                line = b"[" + name + b"]"
            elif form < 0.85:
                line = b"[ " + name + b" ]"
            elif form < 0.93:
                line = b"[" + name + b"] ; note"
            else:
                line = b"[" + name  # no closing bracket
            lines.append(blanks + line)
        elif r < 0.78:
            key = pick_name(rng)
            value = pick_value(rng)
            if section is not None:
                pairs.append((section, key))
            eq = rng.choice([b"=", b"=", b" = ", b"= ", b" ="])
            lines.append(blanks + encode(key, utf8) + eq + encode(value, utf8))
        elif r < 0.85:
            lines.append(b"")
        elif r < 0.92:
            lines.append(b"; " + encode(rng.choice(VALUES), utf8))
        else:
            lines.append(blanks + encode(rng.choice(GBK_NAMES + ["no equals"]), utf8))
    out = b"\xef\xbb\xbf" if utf8 else b""
    for i, line in enumerate(lines):
        out += line
        if i + 1 < len(lines) or rng.random() < 0.8:
            out += rng.choice(endings)
    return out, pairs


def hexed(value):
    if value is None:
        return "-"
    return value.hex() if value else "="


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=12000)
    parser.add_argument("--seed", type=int, default=936)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    for _ in range(args.count):
        utf8 = rng.random() < 0.1  # texts of a file with a byte order mark are UTF-8
        content, pairs = make_file(rng, utf8)
        probes = list(dict.fromkeys(pairs))
        probes += [(pick_name(rng), pick_name(rng)) for _ in range(2)]
        if pairs and rng.random() < 0.5:  # the same items asked in another letter case
            s, k = rng.choice(pairs)
            probes.append((s.swapcase(), k.swapcase()))
        kind = "W" if rng.random() < 0.5 else "R"
        section = key = value = None
        if kind == "W":
            section, key = rng.choice(pairs) if pairs and rng.random() < 0.6 else (
                pick_name(rng), pick_name(rng))
            r = rng.random()
            if r < 0.8:
                value = pick_value(rng).strip()
            elif r < 0.93:
                value = None  # deletes the key
            else:
                key = None  # deletes the section
            if rng.random() < 0.1:
                section = " " + section
            probes.append((section.strip(), key if key is not None else pick_name(rng)))
        # Lookups name their items in GBK; the Windows API converts them for a UTF-8 file.
        g = lambda t: t.encode("gbk")
        fields = [kind, hexed(content),
                  hexed(g(section) if section is not None else None),
                  hexed(g(key) if key is not None else None),
                  hexed(g(value) if value is not None else None),
                  ",".join(hexed(g(s)) + ":" + hexed(g(k)) for s, k in probes)]
        print(" ".join(fields))


if __name__ == "__main__":
    main()
