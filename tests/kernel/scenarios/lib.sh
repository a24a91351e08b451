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

# packet FILE HEXBYTES...: writes the bytes, zero-padded to 64, to FILE (one write with dd).
packet() {
    _f=$1; shift
    _s=""
    _n=0
    for _b in "$@"; do _s="$_s\\$(printf '%03o' "0x$_b")"; _n=$((_n + 1)); done
    while [ "$_n" -lt 64 ]; do _s="$_s\\000"; _n=$((_n + 1)); done
    printf "$_s" >"$_f"
}

# send_packet NODE HEXBYTES...: one 64-byte write to a hidraw node.
send_packet() {
    _node=$1; shift
    packet /tmp/kt-packet "$@"
    dd if=/tmp/kt-packet of="$_node" bs=64 count=1 2>/dev/null
}

# keys_seen NAME: the key presses and releases ("CODE VALUE SCAN") a kt-evdev reader logged since
# its last mark, one a line. Autorepeats are left out: a slow guest may hold a key long enough.
keys_seen() {
    eval "_from=\${kt_mark_$1:-0}"
    tail -n "+$((_from + 1))" "$KT_RESULTS/$1.log" \
        | sed -n 's/^key [^ ]* \([0-9]*\) \([01]\) scan=\(.*\)$/\1 \2 \3/p'
}

# mark NAME: later keys_seen and expect_keys look only at what the reader logs from now on.
mark() { eval "kt_mark_$1=$(wc -l <"$KT_RESULTS/$1.log")"; }

# expect_keys NAME SECONDS: standard input holds the expected "CODE VALUE SCAN" lines. Waits up
# to SECONDS for that many key lines (and half a second more for stray ones), then compares per
# key code: the readers' nodes are read in parallel, so only each key's own order is fixed.
expect_keys() {
    cat >/tmp/kt-expected
    _want=$(wc -l </tmp/kt-expected)
    _limit=$(( $2 * 10 )); _n=0
    while [ "$(keys_seen "$1" | wc -l)" -lt "$_want" ] && [ "$_n" -lt "$_limit" ]; do
        sleep 0.1; _n=$((_n + 1))
    done
    sleep 0.5
    keys_seen "$1" >/tmp/kt-seen
    for _code in $(cut -d' ' -f1 /tmp/kt-expected /tmp/kt-seen | sort -u); do
        grep "^$_code " /tmp/kt-expected >/tmp/kt-a || true
        grep "^$_code " /tmp/kt-seen >/tmp/kt-b || true
        if ! cmp -s /tmp/kt-a /tmp/kt-b; then
            echo "expected from $1:"; cat /tmp/kt-expected
            echo "seen from $1:"; cat /tmp/kt-seen
            fail "the key events of $1 differ (key $_code)"
        fi
    done
}

# expect_no_keys NAME: the reader logged no press or release since its mark (waits a second).
expect_no_keys() { : | expect_keys "$1" 1; }
