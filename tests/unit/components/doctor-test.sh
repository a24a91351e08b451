#!/bin/sh
# kbctl doctor tells the truth: with the simulated keyboard and a capture daemon listening it
# says OK for both; for a fake sysfs without modules it says what to do; the exit status
# follows.
set -eu
kbctl=$1
vhidflt=$2
app=$3
work=$(mktemp -d)
daemon=
cleanup() {
    [ -n "$daemon" ] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/out" >&2 2>/dev/null || true; exit 1; }

export KBCOMPANION_VHIDFLT_SOCKET="$work/vhidflt.sock"
"$vhidflt" --vid 1209 --pid 0001 --user "$(id -u)" --uinput "$work/no-uinput" 2>"$work/daemon.log" &
daemon=$!
for _ in $(seq 100); do [ -S "$KBCOMPANION_VHIDFLT_SOCKET" ] && break; sleep 0.05; done

mkdir -p "$work/sys/module/uhid" "$work/dev"
status=0
"$kbctl" --dir "$app" --simulate --sysfs "$work/sys" --dev "$work/dev" doctor >"$work/out" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status with checks failing"
grep -q '^keyboard: OK' "$work/out" || fail "keyboard"
grep -q '^capture daemon: OK' "$work/out" || fail "capture daemon"
grep -q '^uhid: OK' "$work/out" || fail "uhid"
grep -q '^uinput: not loaded' "$work/out" || fail "uinput"
grep -q "^settings folder: OK, $app (--dir)\$" "$work/out" || fail "settings folder"
[ "$(wc -l < "$work/out")" -eq 7 ] || fail "one line per check"
grep -q 'client 1 connected' "$work/daemon.log" || fail "the daemon saw no client"

kill "$daemon"; wait "$daemon" 2>/dev/null || true; daemon=
"$kbctl" --dir "$app" --simulate doctor >"$work/out" || true
grep -q '^capture daemon: not running' "$work/out" || fail "a stopped daemon"
# A keyboard that is listed but whose node cannot be opened.
"$kbctl" --dir "$app" --sysfs "$(dirname "$0")/../../fixtures/sysfs/basic" --dev "$work/dev" doctor >"$work/out" || true
grep -q '^keyboard: 1209:0001 found but cannot be opened' "$work/out" || fail "an unopenable keyboard"
# The udev rule is judged against the keyboard's real node, not by its text: in a private mount
# namespace, rules of our own stand where the system's would be (skipped where none can be made).
rules_dir=$work/rules
mkdir -p "$rules_dir"
judge() {
    unshare -m sh -c 'for d in /etc/udev/rules.d /lib/udev/rules.d /usr/lib/udev/rules.d; do
            [ -d "$d" ] && mount --bind "$1" "$d"; done; shift; exec "$@"' sh "$rules_dir" \
        "$kbctl" --dir "$app" --sysfs "$(dirname "$0")/../../fixtures/sysfs/basic" --dev "$work/dev" doctor
}
if unshare -m true 2>/dev/null; then
    printf '%s\n' 'SUBSYSTEM=="hidraw", DEVPATH=="/devices/*:*.1/0003:1209:0001.*/hidraw/hidraw*", TAG+="uaccess"' \
        > "$rules_dir/70-kbcompanion.rules"
    judge >"$work/out" || true
    grep -q '^udev rules: OK, .*70-kbcompanion.rules installed; it gives /dev/hidraw1 (interface 1)' "$work/out" ||
        fail "a rule that covers the command interface"
    # The rule as the package once shipped it: the interface never filled in.
    printf '%s\n' 'SUBSYSTEM=="hidraw", DEVPATH=="/devices/*:*.@INTERFACE@/0003:1209:0001.*/hidraw/hidraw*", TAG+="uaccess"' \
        > "$rules_dir/70-kbcompanion.rules"
    judge >"$work/out" || true
    grep -q '^udev rules: .*70-kbcompanion.rules does not cover the keyboard.s command interface /devices/.*1-1:1.1/' "$work/out" ||
        fail "a rule that cannot match"
fi
# A config.xml wrapped in one more element names no keyboard, and doctor names the wrapper.
mkdir "$work/wrapped"
printf '<?xml version="1.0"?>\n<root><usb vid="1209" pid="0001"/></root>\n' >"$work/wrapped/config.xml"
"$kbctl" --dir "$work/wrapped" --simulate doctor >"$work/out" || true
grep -q '^keyboard: config.xml names no keyboard: its <usb> is inside <root>, and only top-level elements are read; remove that wrapper$' "$work/out" \
    || fail "a wrapped config.xml"
echo "doctor test passed"
