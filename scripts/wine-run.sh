#!/usr/bin/env bash
# ctest's emulator: runs a test program under wine64 and names its exit status when
# it fails, which Wine itself (WINEDEBUG=-all) does not.
# Under load Wine now and then cannot set up a new process at all: it exits with a
# failure before the program's main has printed anything (every test program prints
# its filter line first). Such a start is made again, visibly; a program that ran and
# failed is never run again here.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  "${WINE64:-wine64}" "$@" 2>&1 | tee "$out"
  status=${PIPESTATUS[0]}
  [ $status -eq 0 ] || [ -s "$out" ] || [ $attempt -eq 3 ] || {
    echo "[wine-run] $1 exited with status $status before printing anything: Wine could not start it; starting it again" >&2
    continue
  }
  break
done
[ $status -ne 0 ] && echo "[wine-run] $1 exited with status $status" >&2
exit $status
