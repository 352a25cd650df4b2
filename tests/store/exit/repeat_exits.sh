#!/usr/bin/env bash
# Runs the store exit host RUNS times, AT_ONCE at a time, each as a process of its own
# started from the shell, and fails unless every run printed its result and exited 0.
# Usage: repeat_exits.sh HOST_EXE RUNS AT_ONCE (inside a with-wine.sh session)
set -uo pipefail
host=$1 runs=$2 at_once=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The children's store lives in a folder of this run alone.
export LOCALAPPDATA="Z:${data//\//\\}"
per_runner=$(( (runs + at_once - 1) / at_once ))
for r in $(seq 1 "$at_once"); do
  (
    for i in $(seq 1 "$per_runner"); do
      # A run that hangs at exit keeps the store locked, so the bound is short. Under
      # load Wine now and then cannot set a new process up at all (it says so in its
      # own error line); such a run never started and is started again.
      for start in 1 2 3; do
        out=$(WINEDEBUG=-all,err+virtual timeout 30 "${WINE64:-wine64}" "$host" 2>&1)
        rc=$?
        case "$out" in *"failed to map the shared user data"*) echo "[exit test] Wine could not start a run; again" >&2 ;; *) break ;; esac
      done
      if [ $rc -ne 0 ] || [ "${out%%$'\r'*}" != "ok value 2" ]; then
        echo "unclean exit: status $rc, printed: $out" >>"$data/unclean"
        exit 1
      fi
      echo >>"$data/clean.$r"
    done
  ) &
done
wait
clean=$(cat "$data"/clean.* 2>/dev/null | wc -l)
echo "$clean of $(( per_runner * at_once )) runs exited cleanly"
if [ -s "$data/unclean" ]; then
  cat "$data/unclean"
  exit 1
fi
[ "$clean" -eq $(( per_runner * at_once )) ]
