# Killed while recording: the key dialog (kt-record, offscreen, the program's recording code on
# the real capture daemon) is killed with SIGKILL while it records and A is held, and then
# vhidflt is. Each time the keyboard is let go at once, no passthrough or virtual device keeps A
# down while it is still held on the keyboard, nothing is down anywhere once A is up, and the
# recorder records again when started again (after devcon has started vhidflt again). vhidev
# killed while recording takes the virtual device with it but not the recording, which writes
# nothing there.
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" \
    "$KT_TOOLS/kt-record" "$KT_TOOLS/kt-evdev"

# Every node but the keyboard's own (there A is down for as long as it is held).
copies() { uinput_nodes 0x1209 0x0001; event_nodes 0xdeed 0xfeed; }
copies_released() { nothing_held $(copies); }
all_released() { nothing_held $(key_nodes); }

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
    recorder_start 4
    kbd tap 7:5
    kbd tap 7:5
    wait_until "$KT_WAIT" gone "$recorder_pid" || fail "the recorder did not record two taps $1"
    [ "$(lines recorder '^step 70005 ' | wc -l)" -eq 4 ] || fail "the recorder did not record B twice $1"
    wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed after recording $1"
}

step "kbdemu, then devcon installs both daemons (vhidflt.inf)"
keyboard_and_daemons_start

step "the recorder is killed while A is held: the keyboard is let go, no copy keeps A down"
recorder_start 4
hold_a
killed_while_a_held "the recorder" "$recorder_pid"

step "... and records again when started again"
records_again "after its restart"

step "vhidev is killed while recording with A held: recording goes on, nothing stays down"
recorder_start 4
hold_a
vhidev_pid=$(cat /run/kbcompanion/vhidev.pid)
kill -KILL "$vhidev_pid"
wait_until "$KT_WAIT" no_devices 0xdeed 0xfeed || fail "the virtual device stayed after vhidev died"
all_grabbed $kbd_nodes || fail "the keyboard was let go when vhidev died"
kbd release 7:4
wait_until "$KT_WAIT" all_released || { all_released; fail "a key stayed down after vhidev died and A was let go"; }
kbd tap 7:5
wait_until "$KT_WAIT" gone "$recorder_pid" || fail "the recorder did not record on after vhidev died"
lines recorder '^step ' | cut -d' ' -f1-3 >/tmp/kt-steps
printf 'step 70004 1\nstep 70004 0\nstep 70005 1\nstep 70005 0\n' | cmp -s - /tmp/kt-steps \
    || { cat /tmp/kt-steps; fail "the recording differs after vhidev died"; }

step "devcon starts vhidev again: its new device has nothing down"
vhidev_restart "$vhidev_pid"
wait_until "$KT_WAIT" all_released || { all_released; fail "a key is down after vhidev's restart"; }

step "vhidflt is killed while recording with A held: the keyboard is let go, no copy keeps A down"
recorder_start 4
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
