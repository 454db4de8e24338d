#!/usr/bin/env python3
"""Compares the answers of Rotafor's profile rules and of the Windows API on the corpus.
Fails on every difference that is not one of the intended ones (tests/windows/README.md)."""
import sys


def unhex(field):
    if field == "-":
        return None
    return b"" if field == "=" else bytes.fromhex(field)


def fold(name):
    return name.strip(b" \t").upper()


def bare_line_hides_key(content, key):
    """Windows takes a line without "=" for a key without value, and it hides a later key of
    that name: the lookup gives the default."""
    for line in content.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n"):
        if b"=" not in line and fold(line) == fold(key):
            return True
    return False


def intended(kind, content, section, value, probe_key, ours, windows):
    if windows == "-" and ours != "-" and bare_line_hides_key(content, probe_key):
        return "a line without = hides a later key of its name"
    if kind == "W" and ours == "-" and section is not None and section[:1] in (b" ", b"\t"):
        return "a deletion whose section is named with leading blanks deletes nothing"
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
