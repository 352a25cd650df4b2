#!/usr/bin/env bash
# Builds everything and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORN_BUILD_DIR:-$root/build}

"$root/scripts/build.sh" "$build"
# A failed test gets one more run; what passed only then is printed and listed in
# build/Testing/reruns.txt (.ci/run fails on it).
exec "$root/scripts/with-wine.sh" "$build" "$root/scripts/ctest-once.sh" "$build" "$@"
