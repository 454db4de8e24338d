#!/usr/bin/env python3
"""Compares the answers of Rotafor's profile rules and of the Windows API on the corpus.
Fails on every difference that is not one of the intended ones (tests/windows/README.md)."""
import sys


def unhex(field):
    if field == "-":
        return None
    return b"" if field == "=" else bytes.fromhex(field)


def text_of(name, utf8):
    """A name as text: the file's names are UTF-8 after a byte order mark, else GBK; the
    lookups' names are GBK."""
    try:
        return name.decode("utf-8" if utf8 else "gbk").strip(" \t").upper()
    except UnicodeDecodeError:
        return None


def bare_line_names(content):
    utf8 = content.startswith(b"\xef\xbb\xbf")
    lines = content.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n")
    return {text_of(line, utf8) for line in lines if b"=" not in line}


def intended(kind, content, section, value, probe_key, ours, windows):
    if text_of(probe_key, False) in bare_line_names(content):
        return "a line without = is a key without value to Windows"
    if kind == "W" and value is None and section is not None and section[:1] in (b" ", b"\t"):
        return "a deletion whose section is named with leading blanks deletes nothing"
    if content.startswith(b"\xef\xbb\xbf") and max(len(ours), len(windows)) > 2 * 6000:
        return "a value over 10,239 bytes in a UTF-8 file is cut by its UTF-8 bytes"
    return None


def main(corpus, ours_file, windows_file):
    corpus = open(corpus).read().splitlines()
    ours = open(ours_file).read().splitlines()
    windows = open(windows_file).read().splitlines()
    if not (len(corpus) == len(ours) == len(windows)):
        print(f"answer counts differ: corpus {len(corpus)}, ours {len(ours)}, Windows {len(windows)}")
        return 1
    lookups = writes = 0
    kinds = {}
    faults = []
    for number, (case, a, b) in enumerate(zip(corpus, ours, windows)):
        kind, content, section, _key, value, probes = case.split(" ")
        writes += kind == "W"
        probes = probes.split(",")
        a, b = a.split(" "), b.split(" ")
        lookups += len(probes)
        for probe, x, y in zip(probes, a, b):
            if x == y:
                continue
            probe_key = unhex(probe.split(":")[1]) or b""
            reason = intended(kind, unhex(content) or b"", unhex(section), unhex(value), probe_key, x, y)
            if reason:
                kinds[reason] = kinds.get(reason, 0) + 1
            else:
                faults.append(f"case {number + 1} ({kind}), lookup {probe}: ours {x[:80]}, Windows {y[:80]}")
    print(f"{len(corpus)} cases ({writes} with a write), {lookups} lookups")
    for reason, count in sorted(kinds.items()):
        print(f"intended difference, {count} lookups: {reason}")
    for fault in faults[:20]:
        print(fault)
    if faults:
        print(f"{len(faults)} lookups differ from Windows")
        return 1
    print("every other lookup agrees with Windows")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
