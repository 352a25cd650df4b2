#!/usr/bin/env bash
# Builds everything, starts the stand-in services and runs the demo host against
# them with the stand-in browser runtime: one line per call. The build's and the
# stand-ins' output goes to a log that is shown only when something fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORN_BUILD_DIR:-$root/build}
standin_dir="$build/standin-demo"
mkdir -p "$standin_dir"
log="$standin_dir/demo.log"
: >"$log"

fail() {
  echo "demo: $1 (see $log)" >&2
  tail -n 30 "$log" >&2
  exit 1
}

"$root/scripts/build.sh" "$build" >>"$log" 2>&1 || fail "installing the dependencies or the build failed"

# The secret signs the device requests; the login page ends the login with a
# redirect, since the stand-in browser runs no script.
port_file="$standin_dir/service.port"
rm -f "$port_file"
python3 "$root/standins/services/standin.py" serve --dir "$standin_dir" --port-file "$port_file" \
  --behaviour '{"login_redirect": true, "secret": "demo-secret"}' >>"$log" 2>&1 &
standin_pid=$!
stop_standin() {
  kill "$standin_pid" >/dev/null 2>&1 || true
  wait "$standin_pid" 2>/dev/null || true
}
trap stop_standin EXIT

for _ in $(seq 1 100); do
  [ -s "$port_file" ] && break
  kill -0 "$standin_pid" 2>/dev/null || fail "the stand-in services did not start"
  sleep 0.1
done
[ -s "$port_file" ] || fail "the stand-in services did not start"
host="http://127.0.0.1:$(cat "$port_file")"

# Only the demo host's own lines reach the terminal; Wine's go to the log.
LOG="$log" "$root/scripts/with-wine.sh" "$build" bash -c 'cd "$0/bin" && "$WINE64" demo_host.exe "${@:1}" 2>>"$LOG"' \
  "$build" --secret demo-secret --account-host "$host" --device-host "$host" "$@" 2>>"$log"
