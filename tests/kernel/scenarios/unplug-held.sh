# The keyboard is unplugged (kbdemu ends: its devices go at once, with no release report from the
# keyboard) while a key is held: A remapped to B, E playing a macro of F, and C while recording.
# The keyboard's removal ends the real kbcompanion (offscreen), and B or F goes up with it; when
# the keyboard comes back and the program starts again, A gives B and E plays F, and nothing
# stays down. A recording (kt-record, the program's key dialog) hears C go up when the keyboard
# goes, and records on once it is back.
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" \
    "$KT_BIN/kbcompanion" "$KT_TOOLS/kt-evdev" "$KT_TOOLS/kt-record"

app=/tmp/kbcompanion-unplug

virtual_released() { nothing_held $(event_nodes 0xdeed 0xfeed); }
all_released() { nothing_held $(key_nodes); }
# unplug: kbdemu ends, and with it the keyboard's devices.
unplug() {
    stop "$kbdemu_pid"
    wait_until "$KT_WAIT" no_devices 0x1209 0x0001 || fail "the keyboard did not go away"
}
# replug: the keyboard is back; sets kbd_nodes to its new evdev nodes.
replug() {
    kbdemu_start
    wait_until "$KT_WAIT" has_nodes event 0x1209 0x0001 2 || fail "the keyboard has no evdev nodes"
    sleep 1
    kbd_nodes=$(event_nodes 0x1209 0x0001)
}
# unplugged_while_down PAGE:USAGE CODE NAME: holding the key brings NAME (evdev CODE) down on the
# virtual keyboard; the keyboard is unplugged: NAME goes up, and the program ends by itself with
# exit status 0.
unplugged_while_down() {
    kbd press "$1"
    wait_until "$KT_WAIT" key_down "$2" $(event_nodes 0xdeed 0xfeed) || fail "$3 is not down on the virtual keyboard"
    unplug
    wait_until "$KT_WAIT" virtual_released || { virtual_released; fail "$3 stayed down on the virtual keyboard"; }
    wait_until "$KT_WAIT" gone "$program_pid" || fail "the program outlived its keyboard"
    wait "$program_pid"; _uw_code=$?
    [ "$_uw_code" -eq 0 ] || fail "the program ended with $_uw_code"
}

step "kbdemu, then devcon installs both daemons (vhidflt.inf); the program"
program_setup "$app"
program_start "$app"

step "the keyboard is unplugged while A (held B) is down: the program ends, B goes up"
unplugged_while_down 7:4 48 B
nothing_held $(uinput_nodes 0x1209 0x0001) || fail "a passthrough device kept a key down"

step "the keyboard comes back and the program starts again: A gives B, nothing stays down"
replug
spawn virtual "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log virtual '^ready$' "$KT_WAIT"
program_start "$app"
mark virtual
kbd tap 7:4
expect_keys virtual "$KT_WAIT" <<KEYS
48 1 0x70005
48 0 0x70005
KEYS
wait_until "$KT_WAIT" all_released || { all_released; fail "a key stayed down"; }
stop "$virtual_pid"

step "the keyboard is unplugged while E's macro plays (F down): the program ends, F goes up"
unplugged_while_down 7:8 33 F
sleep 1
virtual_released || fail "F went down again after the program ended"

step "the keyboard comes back and the program starts again: E plays F, nothing stays down"
replug
program_start "$app"
kbd press 7:8
wait_until "$KT_WAIT" key_down 33 $(event_nodes 0xdeed 0xfeed) || fail "F did not go down while E was held"
kbd release 7:8
wait_until "$KT_WAIT" all_released || { all_released; fail "a key stayed down after E was let go"; }
stop "$program_pid"

step "the keyboard is unplugged while recording with C held: the recorder hears C go up"
# C, as the program's capture list (A, G and E) stays with the daemon for the next client: a key
# nobody captures reaches the system through the passthrough device and the recorder as a copy.
recorder_start 4
kbd press 7:6
wait_until "$KT_WAIT" key_down 46 $(uinput_nodes 0x1209 0x0001) || fail "C is not down on the passthrough device"
unplug
wait_until "$KT_WAIT" all_released || { all_released; fail "C stayed down after the keyboard went"; }
gone "$recorder_pid" && fail "the recorder ended when the keyboard went: $(cat "$KT_RESULTS/recorder.log")"

step "... and when the keyboard comes back, records on: C down and up, then a tap of B"
replug
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed again for the recording"
kbd tap 7:5
wait_until "$KT_WAIT" gone "$recorder_pid" || fail "the recorder did not record on"
lines recorder '^step ' | cut -d' ' -f1-3 >/tmp/kt-steps
printf 'step 70006 1\nstep 70006 0\nstep 70005 1\nstep 70005 0\n' | cmp -s - /tmp/kt-steps \
    || { cat /tmp/kt-steps; fail "the recording differs"; }
wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed after recording"
wait_until "$KT_WAIT" all_released || { all_released; fail "a key stayed down at the end"; }

"$KT_DRIVER/devcon" remove 'root\vhidev' || true
pass
