#!/bin/sh
# Runs tray_dbus_test on a private session bus and a virtual X display, with a copy of the
# application folder (the program writes its settings there).
#   tray-dbus-test.sh TEST_EXECUTABLE APP_DIR
set -eu
test_exe=$1
bin=$2
for tool in dbus-run-session Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (scripts/install-deps)"; exit 77; }
done
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
mkdir -p "$work/app"
cp "$bin/kbcompanion" "$bin/config.xml" "$bin/keyboard.coord.xml" "$work/app/"
cp -r "$bin/uires" "$work/app/"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
i=0
until [ -s "$work/display" ] || [ $i -ge 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display") KB_TRAY_APP="$work/app" HOME="$work/home"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS || true
mkdir -p "$HOME"
dbus-run-session -- "$test_exe"
