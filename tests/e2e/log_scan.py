#!/usr/bin/env python3
"""After the end-to-end suite: no log file it wrote holds a secret.

Each test left its user folder under LOG_ROOT with a secrets.txt: every token,
session token, game authorisation token, signature and cookie value the stand-in
services issued or checked for it. Every log file of every folder is searched for
every one of them, and for anything shaped like the tokens the stand-ins issue.
"""
import pathlib
import re
import sys

ISSUED = re.compile(r"\b(at|rt|st|ga)-[0-9a-f]{24}\b")


def main(root):
    root = pathlib.Path(root)
    folders = [p for p in root.iterdir() if p.is_dir()] if root.is_dir() else []
    secrets = set()
    logs = []
    faults = []
    for folder in folders:
        listed = folder / "secrets.txt"
        if listed.exists():
            secrets.update(s for s in listed.read_text(encoding="utf-8", errors="replace").splitlines() if s)
        found = sorted(folder.rglob("*.log"))
        if listed.exists() and not found:
            faults.append("%s: the test wrote no log file" % folder.name)
        logs.extend(found)
    for log in logs:
        text = log.read_text(encoding="utf-8", errors="replace")
        for secret in secrets:
            if secret in text:
                faults.append("%s holds %s..." % (log.relative_to(root), secret[:6]))
        for m in ISSUED.finditer(text):
            faults.append("%s holds a token %s..." % (log.relative_to(root), m.group(0)[:6]))
    print("scanned %d log files of %d tests for %d secrets" % (len(logs), len(folders), len(secrets)))
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
