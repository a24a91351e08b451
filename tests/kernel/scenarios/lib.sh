# Helpers sourced by every scenario (POSIX sh, run as root inside the guest).
# Environment: KT_BIN (application folder), KT_DRIVER (components), KT_TOOLS (test tools),
# KT_RESULTS (writable share, its files come back to the host), KT_SOURCE, KT_BUILD.

kt_start=$(date +%s)
# How long a scenario waits for anything that should happen. Generous: a guest under software
# emulation on a busy machine runs many times slower than usual; waits end once the thing happens.
KT_WAIT=${KT_WAIT:-60}
kt_pids=""

step() { echo "-- [$(( $(date +%s) - kt_start )) s] $*"; }
fail() { echo "FAIL: $*"; exit 1; }
pass() { step "passed"; exit 0; }
# skip "why": the scenario cannot run on this machine (the runner reports it skipped, not passed).
skip() { echo "SKIPPED: $*"; exit 77; }

# Functions share the shell's variables: those that call others keep their own prefixes.

# kt_now: sets kt_now to the guest's uptime in whole seconds (no process started).
kt_now() { read -r kt_now _kt_rest </proc/uptime; kt_now=${kt_now%.*}; }

# wait_until SECONDS COMMAND...: runs COMMAND every fifth of a second until it succeeds, for at
# most SECONDS of time (not of tries: on a slow guest one try can take a good part of a second).
wait_until() {
    kt_now; _wu_end=$((kt_now + $1)); shift
    while ! "$@" >/dev/null 2>&1; do
        kt_now; [ "$kt_now" -ge "$_wu_end" ] && return 1
        sleep 0.2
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
    wait_until 5 gone "$1" || kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null || true
}
# gone PID: the process ended (a child not yet waited for stays a zombie, which counts as ended).
gone() {
    read -r _st <"/proc/$1/stat" 2>/dev/null || return 0
    case $_st in *") Z "*) return 0 ;; esac
    return 1
}

kt_cleanup() {
    for _p in $kt_pids; do kill -TERM "$_p" 2>/dev/null; done
    sleep 0.2
    for _p in $kt_pids; do kill -KILL "$_p" 2>/dev/null; done
    # Logs of the daemons devcon started detached come back with the results.
    for _l in /run/kbcompanion/*.log; do
        [ -f "$_l" ] && cp "$_l" "$KT_RESULTS/run-$(basename "$_l")"
    done
    return 0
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

# send_packets NODE HEX...: one zero-padded 64-byte write per HEX (e.g. 05010010) to a hidraw node.
send_packets() { "$KT_TOOLS/kt-hidraw-write" "$@" || fail "writing to $1 failed"; }

# keys_seen NAME: the key presses and releases ("CODE VALUE SCAN") a kt-evdev reader logged since
# its last mark, one a line.
keys_seen() {
    eval "_from=\${kt_mark_$1:-0}"
    sed -n "$((_from + 1)),\$ s/^key [^ ]* \([0-9]*\) \([0-9]\) scan=\(.*\)\$/\1 \2 \3/p" "$KT_RESULTS/$1.log"
}

# mark NAME: later keys_seen and expect_keys look only at what the reader logs from now on.
mark() { eval "kt_mark_$1=$(wc -l <"$KT_RESULTS/$1.log")"; }

# expect_keys NAME SECONDS: standard input holds the expected "CODE VALUE SCAN" lines. Waits up
# to SECONDS for that many key lines (and half a second more for stray ones), then compares per
# key code: the readers' nodes are read in parallel, so only each key's own order is fixed.
expect_keys() {
    cat >/tmp/kt-expected
    _ek_want=$(wc -l </tmp/kt-expected)
    kt_now; _ek_end=$((kt_now + $2))
    while [ "$(keys_seen "$1" | wc -l)" -lt "$_ek_want" ] && [ "$kt_now" -lt "$_ek_end" ]; do
        sleep 0.2; kt_now
    done
    sleep 0.5
    keys_seen "$1" >/tmp/kt-seen
    for _ek_code in $(cut -d' ' -f1 /tmp/kt-expected /tmp/kt-seen | sort -u); do
        grep "^$_ek_code " /tmp/kt-expected >/tmp/kt-a || true
        grep "^$_ek_code " /tmp/kt-seen >/tmp/kt-b || true
        if ! cmp -s /tmp/kt-a /tmp/kt-b; then
            echo "expected from $1:"; cat /tmp/kt-expected
            echo "seen from $1:"; cat /tmp/kt-seen
            fail "the key events of $1 differ (key $_ek_code)"
        fi
    done
}

# expect_no_keys NAME: the reader logged no press or release since its mark (waits a second).
expect_no_keys() { : | expect_keys "$1" 1; }

# uinput_nodes VID PID: /dev/input/eventN of the virtual (uinput) input devices with these ids.
uinput_nodes() {
    _v=$(printf '%04x' "$1"); _p=$(printf '%04x' "$2")
    for _i in /sys/devices/virtual/input/input*; do
        [ -e "$_i/id/vendor" ] || continue
        [ "$(cat "$_i/id/vendor")" = "$_v" ] && [ "$(cat "$_i/id/product")" = "$_p" ] || continue
        for _e in "$_i"/event*; do
            [ -e "$_e" ] && echo "/dev/input/$(basename "$_e")"
        done
    done
    return 0
}

# grabbed NODE: some other process holds an EVIOCGRAB on NODE.
grabbed() { "$KT_TOOLS/kt-evdev" grab "$1" >/dev/null 2>&1; [ $? -eq 3 ]; }
all_grabbed() { for _n in "$@"; do grabbed "$_n" || return 1; done; }
none_grabbed() { for _n in "$@"; do ! grabbed "$_n" || return 1; done; }

# lines NAME REGEX: the lines of a spawned program's log since its mark that match REGEX.
lines() {
    eval "_from=\${kt_mark_$1:-0}"
    sed -n "$((_from + 1)),\$p" "$KT_RESULTS/$1.log" | grep -E -- "$2" || true
}

# expect_lines NAME REGEX SECONDS: standard input holds the lines expected (in order) among
# those matching REGEX since the mark; waits for them, then half a second for stray ones.
expect_lines() {
    cat >/tmp/kt-expected
    _el_want=$(wc -l </tmp/kt-expected)
    kt_now; _el_end=$((kt_now + $3))
    while [ "$(lines "$1" "$2" | wc -l)" -lt "$_el_want" ] && [ "$kt_now" -lt "$_el_end" ]; do
        sleep 0.2; kt_now
    done
    sleep 0.5
    lines "$1" "$2" >/tmp/kt-seen
    if ! cmp -s /tmp/kt-expected /tmp/kt-seen; then
        echo "expected from $1:"; cat /tmp/kt-expected
        echo "seen from $1:"; cat /tmp/kt-seen
        fail "the output of $1 differs"
    fi
}

# kbdemu_start [ARGS...]: the emulated keyboard (1209:0001), its output in kbdemu.log; `kbd`
# sends it typing commands (press 7:4, release 7:4, tap c:e9, unplug, plug) through a FIFO.
kbdemu_start() {
    rm -f /tmp/kbdemu.in
    mkfifo /tmp/kbdemu.in
    spawn kbdemu sh -c 'exec "$0" "$@" </tmp/kbdemu.in' "$KT_DRIVER/kbdemu" "$@"
    exec 7>/tmp/kbdemu.in
    wait_until "$KT_WAIT" has_nodes hidraw 0x1209 0x0001 2 || fail "kbdemu's keyboard did not appear"
}
kbd() { echo "$*" >&7; }

# keyboard_and_daemons_start: kbdemu, then devcon installs both daemons (vhidflt.inf); sets
# kbd_nodes to the keyboard's evdev nodes.
keyboard_and_daemons_start() {
    kbdemu_start
    wait_until "$KT_WAIT" has_nodes event 0x1209 0x0001 2 || fail "the keyboard has no evdev nodes"
    sleep 1
    kbd_nodes=$(event_nodes 0x1209 0x0001)
    "$KT_DRIVER/devcon" install "$KT_DRIVER/vhidflt.inf" 'root\vhidev' || fail "devcon install failed"
    wait_until "$KT_WAIT" has_nodes event 0xdeed 0xfeed 2 || fail "no virtual device"
    wait_until "$KT_WAIT" test -S /run/kbcompanion/vhidflt.sock || fail "no capture daemon"
}

# hidraw_of_interface VID PID N: the hidraw node of the HID device whose HID_PHYS ends in /inputN.
hidraw_of_interface() {
    for _d in $(hid_devices "$1" "$2"); do
        grep -q "^HID_PHYS=.*/input$3\$" "$_d/uevent" || continue
        for _h in "$_d"/hidraw/hidraw*; do
            [ -e "$_h" ] && basename "$_h"
        done
    done
    return 0
}

# nothing_held NODE...: no key is down on any of the evdev nodes (EVIOCGKEY); prints what is.
nothing_held() { [ $# -eq 0 ] || "$KT_TOOLS/kt-evdev" held "$@"; }
# f1_plays_a_b: F1 tapped on the keyboard, the recording kt-record assigned to it (A, then B)
# comes out of the virtual device (read by the spawned "virtual"), and no key stays down.
f1_plays_a_b() {
    mark virtual
    kbd tap 7:3a
    expect_keys virtual "$KT_WAIT" <<KEYS
30 1 0x70004
30 0 0x70004
48 1 0x70005
48 0 0x70005
KEYS
    wait_until "$KT_WAIT" nothing_held $(event_nodes 0xdeed 0xfeed) || fail "a key stayed down"
}
# key_down CODE NODE...: key CODE (evdev code) is down on one of the nodes.
key_down() { _kd_code=$1; shift; "$KT_TOOLS/kt-evdev" held "$@" | grep -q " $_kd_code\$"; }

# copy_app DIR: a copy of the application folder in DIR (the program writes its settings
# beside itself).
copy_app() {
    mkdir -p "$1"
    cp "$KT_BIN/kbcompanion" "$KT_BIN/config.xml" "$KT_BIN/keyboard.coord.xml" "$1/"
    cp -r "$KT_BIN/uires" "$1/"
}

# record_fixture: the key assignments the program's scenarios share, as record.xml holds them.
# A gives B (play mode 1); G plays D three times (play mode 2, repeat 3); E repeats F while held
# (play mode 3), F down for 300 ms of each round, long enough for a scenario to catch it down.
# C is assigned nothing: it types as it is, also past the capture list a program left behind.
record_fixture() {
    cat <<XML
<?xml version="1.0" encoding="utf-8"?>
<record code="70004" play="1" type="1" repeat="1" name="A" group="B">
	<item code="70005" state="0" delay="0" name="" />
</record>
<record code="7000a" play="2" type="0" repeat="3" name="G" group="Three D">
	<item code="70007" state="1" delay="20" name="D" />
	<item code="70007" state="0" delay="20" name="D" />
</record>
<record code="70008" play="3" type="0" repeat="1" name="E" group="F while held">
	<item code="70009" state="1" delay="300" name="F" />
	<item code="70009" state="0" delay="30" name="F" />
</record>
XML
}

# program_setup APPDIR: how every scenario of the real program begins: a copy of the application
# folder in APPDIR with record_fixture as its record.xml, then kbdemu and both daemons
# (keyboard_and_daemons_start, which sets kbd_nodes).
program_setup() {
    copy_app "$1"
    record_fixture >"$1/record.xml"
    keyboard_and_daemons_start
}

# key_nodes: every evdev node of the keyboard, of its passthrough clones and of the virtual device.
key_nodes() { event_nodes 0x1209 0x0001; uinput_nodes 0x1209 0x0001; event_nodes 0xdeed 0xfeed; }

# vhidflt_restart PID: once the killed vhidflt PID has ended, devcon starts it again; returns when
# the new one runs and its socket is there.
vhidflt_restart() {
    _vr_old=$1
    vhidflt_ended() { ! kill -0 "$_vr_old" 2>/dev/null; }
    wait_until "$KT_WAIT" vhidflt_ended || fail "vhidflt did not end after SIGKILL"
    "$KT_DRIVER/devcon" install "$KT_DRIVER/vhidflt.inf" 'root\vhidev' || fail "devcon could not start vhidflt again"
    vhidflt_back() {
        _vr_pid=$(cat /run/kbcompanion/vhidflt.pid 2>/dev/null) && [ -n "$_vr_pid" ] && [ "$_vr_pid" != "$_vr_old" ] \
            && kill -0 "$_vr_pid" && test -S /run/kbcompanion/vhidflt.sock
    }
    wait_until "$KT_WAIT" vhidflt_back || fail "no capture daemon after the restart"
}

# vhidev_restart PID: once the killed vhidev PID has ended, devcon starts it again; returns when
# the new virtual device is there. (Its device goes before its process does; devcon would take a
# vhidev still exiting as running.)
vhidev_restart() {
    _vd_old=$1
    vhidev_ended() { ! kill -0 "$_vd_old" 2>/dev/null; }
    wait_until "$KT_WAIT" vhidev_ended || fail "vhidev did not end after SIGKILL"
    "$KT_DRIVER/devcon" install "$KT_DRIVER/vhidev.inf" 'root\vhidev' || fail "devcon could not start vhidev again"
    wait_until "$KT_WAIT" has_nodes event 0xdeed 0xfeed 2 || fail "no virtual device after the restart"
}

# program_start APPDIR: the real program (offscreen) from APPDIR, once it holds the keyboard
# ($kbd_nodes); sets program_pid. A daemon just started again may not listen yet, so a program
# that does not grab is started again (three tries).
program_start() {
    _ps_try=0
    while :; do
        spawn program "$1/kbcompanion"
        wait_until "$KT_WAIT" all_grabbed $kbd_nodes && return 0
        stop "$program_pid"
        _ps_try=$((_ps_try + 1))
        [ "$_ps_try" -lt 3 ] || fail "the keyboard was not grabbed"
    done
}

# recorder_start COUNT: the key dialog records (kt-record COUNT: a fresh library in a folder of its
# own) and holds the keyboard ($kbd_nodes) with a passthrough device for each node.
# A daemon just started may not listen yet: a refused recorder is started again.
recorder_start() {
    _rs_try=0
    while :; do
        spawn recorder "$KT_TOOLS/kt-record" "$1"
        recorder_ready() { log_has recorder '^ready$' || gone "$recorder_pid"; }
        wait_until "$KT_WAIT" recorder_ready
        log_has recorder '^ready$' && break
        _rs_try=$((_rs_try + 1))
        [ "$_rs_try" -lt 5 ] || fail "the recorder did not start recording: $(cat "$KT_RESULTS/recorder.log")"
        sleep 1
    done
    wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed while recording"
    wait_until "$KT_WAIT" has_nodes uinput 0x1209 0x0001 "$(echo $kbd_nodes | wc -w)" \
        || fail "not every keyboard node has its passthrough device"
}

# Logind's state as sd-login reads it, for a guest where no logind runs: session files under
# /run/systemd/sessions and the seat's file under /run/systemd/seats.
# logind_session ID UID SEAT|- REMOTE: a session of UID (on SEAT, graphical; or a remote tty login).
logind_session() {
    mkdir -p /run/systemd/seats /run/systemd/sessions /run/systemd/users /run/systemd/machines
    printf 'UID=%s\nUSER=u%s\nACTIVE=0\nSTATE=online\nREMOTE=%s\nTYPE=%s\nCLASS=user\n%s' "$2" "$2" "$4" \
        "$([ "$4" = 1 ] && echo tty || echo x11)" "$([ "$3" = - ] || echo "SEAT=$3")" >"/run/systemd/sessions/$1"
}
# seat_activate SESSION UID: SESSION of UID becomes seat0's active one. The file is written anew
# and renamed into place, as logind does, so the daemons' login monitors see one change.
seat_activate() {
    _sa_sessions=
    _sa_uids=
    for _sa_f in /run/systemd/sessions/*; do
        grep -qx 'SEAT=seat0' "$_sa_f" || continue
        _sa_sessions="$_sa_sessions${_sa_sessions:+ }$(basename "$_sa_f")"
        _sa_uids="$_sa_uids${_sa_uids:+ }$(sed -n 's/^UID=//p' "$_sa_f")"
    done
    printf 'IS_SEAT0=1\nCAN_MULTI_SESSION=1\nCAN_TTY=1\nCAN_GRAPHICAL=1\nACTIVE=%s\nACTIVE_UID=%s\nSESSIONS=%s\nUIDS=%s\n' \
        "$1" "$2" "$_sa_sessions" "$_sa_uids" >/run/systemd/seats/.seat0
    mv /run/systemd/seats/.seat0 /run/systemd/seats/seat0
}
