#!/usr/bin/env bash
# Builds everything and runs the benchmark program under Wine; it prints its figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORN_BUILD_DIR:-$root/build}

"$root/scripts/build.sh" "$build"
# The client benchmark talks to the stand-in services through their control server.
standin_dir="$build/standin-bench"
standin="$root/standins/services/standin.py"
python3 "$standin" start --dir "$standin_dir" >/dev/null
trap 'python3 "$standin" stop --dir "$standin_dir" >/dev/null 2>&1 || true' EXIT
"$root/scripts/with-wine.sh" "$build" bash -c 'cd "$0/bin" && TAVORN_STANDIN_DIR="Z:$1" "$WINE64" tavorn_bench.exe "${@:2}"' \
  "$build" "$standin_dir" "$@"
