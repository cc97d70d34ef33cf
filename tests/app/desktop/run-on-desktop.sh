#!/bin/sh
# Runs a test program on a virtual screen of its own under a window manager (Xvfb and
# openbox), the way a user's desktop stacks, frames and places the program's windows.
set -u
program="$1"
shift
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null 2>&1 || { echo "run-on-desktop: $tool is not installed (scripts/setup installs it)"; exit 1; }
done
work=$(mktemp -d)
server=""
manager=""
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "run-on-desktop: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager=$!
sleep 1  # until the manager has taken the screen
export QT_QPA_PLATFORM=xcb
"$program" "$@"
