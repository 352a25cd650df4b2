#!/usr/bin/env bash
# Runs a command inside a private Wine prefix under the build folder, with its own
# Xvfb display and a persistent wineserver. Both are started detached so that the
# pipes Wine's services inherit never hold the caller open, and both are stopped
# again by their own handles (never by process name).
# Usage: with-wine.sh BUILD_DIR COMMAND...
set -euo pipefail
build_dir=$(realpath "$1"); shift

export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINE64 WINESERVER

state=$(mktemp -d)
xvfb_pid=""
cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap cleanup EXIT

# A free display chosen by Xvfb itself.
mkfifo "$state/display"
setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$state/display" </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
read -r display_no <"$state/display"
export DISPLAY=":$display_no"

mkdir -p "$WINEPREFIX"
setsid "$WINESERVER" -p </dev/null >/dev/null 2>&1 &
# A plain boot (not --init, which starts a second service manager that then
# cannot start the RPC service, so every desktop and COM start waits it out).
setsid "$WINE64" wineboot </dev/null >/dev/null 2>&1 || true
# Without a window manager, hiding a managed window waits seconds for an answer
# that never comes; unmanaged windows close at once.
setsid "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true

"$@"
