#!/usr/bin/env bash
# Builds everything and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORN_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)"
jobs=$(nproc)
# Wine under heavy parallel load has lost freshly started threads before, so a
# failed test gets up to two more runs; a real fault fails all three.
exec "$root/scripts/with-wine.sh" "$build" \
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 --repeat until-pass:3 "$@"
