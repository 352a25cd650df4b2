#!/usr/bin/env python3
"""Turns the public-suffix list into a sorted C++ table of rules (names in ASCII,
international labels in their xn-- form), so the library needs no file at run time."""
import sys


def ascii_name(rule):
    labels = []
    for label in rule.split("."):
        if label == "*" or all(ord(c) < 128 for c in label):
            labels.append(label.lower())
        else:
            try:
                labels.append(label.encode("idna").decode("ascii"))
            except UnicodeError:
                return None
    return ".".join(labels)


def main(source, target):
    rules = {}
    with open(source, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("//"):
                continue
            rule = line.split()[0]
            exception = rule.startswith("!")
            name = ascii_name(rule[1:] if exception else rule)
            if name:
                rules[name.encode("ascii")] = 1 if exception else 0
    with open(target, "w", encoding="ascii") as out:
        out.write("// Generated at build time from the public-suffix list; do not edit.\n")
        for name in sorted(rules):
            out.write('{"%s", %d},\n' % (name.decode("ascii"), rules[name]))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
