# Helpers sourced by every scenario (POSIX sh, run as root inside the guest).
# Environment: KT_BIN (application folder), KT_DRIVER (components), KT_TOOLS (test tools),
# KT_RESULTS (writable share, its files come back to the host), KT_SOURCE, KT_BUILD.

kt_start=$(date +%s)
kt_pids=""

step() { echo "-- [$(( $(date +%s) - kt_start )) s] $*"; }
fail() { echo "FAIL: $*"; exit 1; }
pass() { step "passed"; exit 0; }

# wait_until SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
wait_until() {
    _limit=$(( $1 * 10 )); shift
    _n=0
    while ! "$@" >/dev/null 2>&1; do
        _n=$((_n + 1))
        [ "$_n" -ge "$_limit" ] && return 1
        sleep 0.1
    done
    return 0
}

# spawn NAME COMMAND...: starts COMMAND in the background, output to $KT_RESULTS/NAME.log;
# sets NAME_pid. Everything spawned is ended when the scenario exits.
spawn() {
    _name=$1; shift
    "$@" >"$KT_RESULTS/$_name.log" 2>&1 &
    eval "${_name}_pid=$!"
    kt_pids="$kt_pids $!"
}

# stop PID: ends a spawned process and waits for it (TERM, then KILL after 5 s).
stop() {
    kill -TERM "$1" 2>/dev/null || return 0
    wait_until 5 sh -c "! kill -0 $1" || kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null || true
}

kt_cleanup() {
    for _p in $kt_pids; do kill -TERM "$_p" 2>/dev/null; done
    sleep 0.2
    for _p in $kt_pids; do kill -KILL "$_p" 2>/dev/null; done
}
trap kt_cleanup EXIT

# log_has NAME PATTERN: the spawned program NAME printed a line matching the extended regex.
log_has() { grep -Eq -- "$2" "$KT_RESULTS/$1.log"; }

# wait_log NAME PATTERN SECONDS
wait_log() {
    wait_until "$3" grep -Eq -- "$2" "$KT_RESULTS/$1.log" \
        || fail "no line matching '$2' from $1 within $3 s"
}

# HID devices are named BUS:VID:PID.N in sysfs, upper-case hex.
kt_hex4() { printf '%04X' "$1"; }

# hid_devices VID PID: the sysfs folders of the HID devices with these ids (numbers, e.g. 0x1209).
hid_devices() {
    _v=$(kt_hex4 "$1"); _p=$(kt_hex4 "$2")
    for _d in /sys/bus/hid/devices/*:"$_v":"$_p".*; do
        [ -e "$_d" ] && echo "$_d"
    done
    return 0
}

# hidraw_nodes VID PID: /dev/hidrawN of every such device, one a line.
hidraw_nodes() {
    for _d in $(hid_devices "$1" "$2"); do
        for _h in "$_d"/hidraw/hidraw*; do
            [ -e "$_h" ] && echo "/dev/$(basename "$_h")"
        done
    done
    return 0
}

# event_nodes VID PID: /dev/input/eventN of every input device of such HID devices.
event_nodes() {
    for _d in $(hid_devices "$1" "$2"); do
        for _e in "$_d"/input/input*/event*; do
            [ -e "$_e" ] && echo "/dev/input/$(basename "$_e")"
        done
    done
    return 0
}

# has_nodes KIND VID PID [COUNT]: at least COUNT (default 1) nodes exist and can be opened.
has_nodes() {
    _c=0
    for _n in $("$1"_nodes "$2" "$3"); do
        [ -c "$_n" ] && _c=$((_c + 1))
    done
    [ "$_c" -ge "${4:-1}" ]
}

no_devices() { [ -z "$(hid_devices "$1" "$2")" ]; }

# need FILE...: the programs a scenario uses must have been built.
need() {
    for _f in "$@"; do
        [ -x "$_f" ] || fail "$_f is missing (build it first)"
    done
}
