#!/usr/bin/env bash
# Builds everything and runs the benchmark program under Wine; it prints its figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORN_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$root/scripts/with-wine.sh" "$build" bash -c 'cd "$0/bin" && "$WINE64" tavorn_bench.exe "$@"' "$build" "$@"
