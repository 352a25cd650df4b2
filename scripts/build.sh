#!/usr/bin/env bash
# Installs the dependencies, configures and builds everything into BUILD_DIR
# (default: build/ beside the sources). The demo, the tests and the benchmark all
# start with it.
# Usage: build.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${TAVORN_BUILD_DIR:-$root/build}}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)"
