#!/bin/sh
# The program laid out as the package installs it (bin/ apart from share/kbcompanion/): no
# start turns start at login on by itself (not the first for a new user, not a hidden one);
# the entry's command line starts the program hidden (minimised, as there is no tray here).
set -eu
program=$1
app=$2
work=$(mktemp -d)
pids=
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work"/*.log >&2 2>/dev/null || true; exit 1; }

mkdir -p "$work/usr/bin" "$work/usr/share/kbcompanion" "$work/home" "$work/elsewhere"
mkdir -m 0700 "$work/runtime"
cp "$program" "$work/usr/bin/kbcompanion"
cp -r "$app/uires" "$work/usr/share/kbcompanion/"
cp "$app"/*.coord.xml "$work/usr/share/kbcompanion/" 2>/dev/null || true
cp "$app/config.xml" "$work/usr/share/kbcompanion/config.xml"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" KBCOMPANION_STARTUP_TRACE=1
unset XDG_CONFIG_HOME
entry=$HOME/.config/autostart/kbcompanion.desktop
cd "$work/elsewhere"

# Waits until the program's start-up trace shows STEP; the program keeps running.
start() {
    log=$1; shift
    "$@" --simulate >"$work/$log.out" 2>"$work/$log.log" &
    pid=$!
    pids="$pids $pid"
    for _ in $(seq 200); do
        grep -q '^startup: message-loop' "$work/$log.log" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pids=
}

start first "$work/usr/bin/kbcompanion" || fail "the first start did not come up"
stop
[ ! -e "$entry" ] || fail "the first start turned start at login on"
grep -q '^startup: shown' "$work/first.log" || fail "the first start was not shown"

# The command line the entry would carry.
start login "$work/usr/bin/kbcompanion" -hid || fail "the autostart command did not come up"
stop
grep -q '^startup: minimised' "$work/login.log" || fail "the autostart command did not start minimised (no tray)"
[ ! -e "$entry" ] || fail "a hidden start turned start at login on"
echo "autostart program test passed"
