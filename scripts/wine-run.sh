#!/usr/bin/env bash
# ctest's emulator: runs a test program under wine64 and names its exit status when
# it fails, which Wine itself (WINEDEBUG=-all) does not.
"${WINE64:-wine64}" "$@"
status=$?
[ $status -ne 0 ] && echo "[wine-run] $1 exited with status $status" >&2
exit $status
