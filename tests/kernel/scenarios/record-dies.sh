# Killed while recording: the key dialog (kt-record, offscreen, the program's recording code on
# the real capture daemon) is killed with SIGKILL while it records and A is held, and then
# vhidflt is. Each time the keyboard is let go at once, no passthrough or virtual device keeps A
# down while it is still held on the keyboard, nothing is down anywhere once A is up, and the
# recorder records again when started again (after devcon has started vhidflt again).
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" \
    "$KT_TOOLS/kt-record" "$KT_TOOLS/kt-evdev"

# Every node but the keyboard's own (there A is down for as long as it is held).
copies() { uinput_nodes 0x1209 0x0001; event_nodes 0xdeed 0xfeed; }
copies_released() { nothing_held $(copies); }
all_released() { nothing_held $(key_nodes); }

# start_recorder: the key dialog records (a fresh library in a folder of its own).
# A daemon just started may not listen yet: a refused recorder is started again.
start_recorder() {
    _sr_try=0
    while :; do
        spawn recorder "$KT_TOOLS/kt-record" 4
        recorder_ready() { log_has recorder '^ready$' || gone "$recorder_pid"; }
        wait_until "$KT_WAIT" recorder_ready
        log_has recorder '^ready$' && break
        _sr_try=$((_sr_try + 1))
        [ "$_sr_try" -lt 5 ] || fail "the recorder did not start recording: $(cat "$KT_RESULTS/recorder.log")"
        sleep 1
    done
    wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed while recording"
    wait_until "$KT_WAIT" has_nodes uinput 0x1209 0x0001 "$(echo $kbd_nodes | wc -w)" \
        || fail "not every keyboard node has its passthrough device"
}
# hold_a: A goes down and, not being captured, comes out of the passthrough device.
hold_a() {
    kbd press 7:4
    wait_until "$KT_WAIT" key_down 30 $(uinput_nodes 0x1209 0x0001) || fail "A is not down on the passthrough device"
}

# killed_while_a_held WHO PID: PID is killed with A held; the keyboard is let go at once and no
# copy keeps A down while it is still held; once A is up, nothing is down anywhere.
killed_while_a_held() {
    kill -KILL "$2"
    wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed after $1 died"
    wait_until "$KT_WAIT" copies_released || { nothing_held $(copies); fail "A stayed down on a copy after $1 died"; }
    kbd release 7:4
    wait_until "$KT_WAIT" all_released || { all_released; fail "a key stayed down after $1 died and A was let go"; }
}
# records_again WHEN: a recorder started again records two taps of B and lets the keyboard go.
records_again() {
    start_recorder
    kbd tap 7:5
    kbd tap 7:5
    wait_until "$KT_WAIT" gone "$recorder_pid" || fail "the recorder did not record two taps $1"
    [ "$(lines recorder '^step 70005 ' | wc -l)" -eq 4 ] || fail "the recorder did not record B twice $1"
    wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed after recording $1"
}

step "kbdemu, then devcon installs both daemons (vhidflt.inf)"
keyboard_and_daemons_start

step "the recorder is killed while A is held: the keyboard is let go, no copy keeps A down"
start_recorder
hold_a
killed_while_a_held "the recorder" "$recorder_pid"

step "... and records again when started again"
records_again "after its restart"

step "vhidflt is killed while recording with A held: the keyboard is let go, no copy keeps A down"
start_recorder
hold_a
vhidflt_pid=$(cat /run/kbcompanion/vhidflt.pid)
killed_while_a_held vhidflt "$vhidflt_pid"
stop "$recorder_pid"

step "devcon starts vhidflt again; the recorder records again"
vhidflt_restart "$vhidflt_pid"
records_again "after vhidflt's restart"
wait_until "$KT_WAIT" all_released || { all_released; fail "a key stayed down at the end"; }

"$KT_DRIVER/devcon" remove 'root\vhidev' || true
pass
