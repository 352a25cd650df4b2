#!/usr/bin/env bash
# Runs ctest once; a test that fails gets one more run, and every test that passed
# only on that rerun is printed and listed in BUILD_DIR/Testing/reruns.txt, so a
# race shows instead of passing silently. Exits non-zero when a test failed both runs.
# Usage: ctest-once.sh BUILD_DIR [ctest arguments...]
set -uo pipefail
build=$1; shift
failed_log="$build/Testing/Temporary/LastTestsFailed.log"
reruns="$build/Testing/reruns.txt"
mkdir -p "$build/Testing"
: >"$reruns"
rm -f "$failed_log"

common=(--test-dir "$build" -j "${TAVORN_TEST_JOBS:-$(nproc)}" --output-on-failure --timeout 300)

# Test names (they may hold blanks), one a line, from ctest's "number:name" lines.
failed_names() { [ -f "$failed_log" ] && sed -n 's/^[0-9]*://p' "$failed_log" | sort -u; }

ctest "${common[@]}" "$@" && exit 0
first=$(failed_names)
[ -n "$first" ] || exit 1  # ctest failed without naming a test

echo
echo "[rerun] running the failed tests once more:"
printf '%s\n' "$first" | sed 's/^/  /'
ctest "${common[@]}" --rerun-failed
second_rc=$?
still=""
[ $second_rc -ne 0 ] && still=$(failed_names)

status=0
while IFS= read -r name; do
  if [ -n "$still" ] && printf '%s\n' "$still" | grep -qxF -- "$name"; then
    status=1
  else
    printf '%s\n' "$name" >>"$reruns"
  fi
done <<<"$first"
[ $second_rc -ne 0 ] && [ -z "$still" ] && status=1

if [ -s "$reruns" ]; then
  echo
  echo "[rerun] passed only on a rerun (a race or a missing wait to find):"
  sed 's/^/  /' "$reruns"
fi
exit $status
