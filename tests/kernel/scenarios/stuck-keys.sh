# No stuck keys: the driver program, vhidev and vhidflt are killed while keys are held
# (A, remapped to B on the virtual keyboard, and D, passed through). Once the physical keys are
# up (and the program has started again where it was the one killed), every device reports
# every key released. When the program dies, its lease on vhidev ends with it and vhidev
# releases B at once. When vhidflt dies, the program's filter channel releases the captured A
# itself, so B goes up on the virtual keyboard before A is let go.
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" \
    "$KT_TOOLS/kt-remap" "$KT_TOOLS/kt-evdev"

cat >/tmp/record.xml <<XML
<?xml version="1.0"?>
<record code="70004" play="1" type="1" repeat="1" name="A" group="B">
	<item code="70005" state="1" delay="0" name="B" />
</record>
XML

# Every evdev node of the keyboard, of its passthrough clones and of the virtual device.
all_nodes() { event_nodes 0x1209 0x0001; uinput_nodes 0x1209 0x0001; event_nodes 0xdeed 0xfeed; }
all_released() { nothing_held $(all_nodes); }
expect_all_released() {
    wait_until "$KT_WAIT" all_released || { nothing_held $(all_nodes); fail "$1"; }
}
# start_program: the driver program, once it holds the keyboard.
start_program() {
    spawn remap "$KT_TOOLS/kt-remap" /tmp/record.xml
    wait_log remap '^ready$' "$KT_WAIT"
    wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed"
    wait_until "$KT_WAIT" has_nodes uinput 0x1209 0x0001 "$(echo $kbd_nodes | wc -w)" || fail "no passthrough devices"
}
# hold_a_and_d: A (B on the virtual keyboard) and D (through the clone) go down.
hold_a_and_d() {
    kbd press 7:4
    kbd press 7:7
    wait_until "$KT_WAIT" key_down 48 $(event_nodes 0xdeed 0xfeed) || fail "B is not down on the virtual keyboard"
    wait_until "$KT_WAIT" key_down 32 $(uinput_nodes 0x1209 0x0001) || fail "D is not down on the passthrough device"
}
release_a_and_d() { kbd release 7:4; kbd release 7:7; }
b_up() { ! key_down 48 $(event_nodes 0xdeed 0xfeed); }

step "kbdemu, both daemons through devcon, the driver program"
keyboard_and_daemons_start
start_program

step "the driver program is killed while A and D are held: vhidev releases B at once"
hold_a_and_d
kill -KILL "$remap_pid"
wait_until 5 b_up || fail "B stayed down on the virtual keyboard after the driver program died"
wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed after its client died"
release_a_and_d
step "... and starts again: its start-up releases what it left down"
start_program
expect_all_released "a key stayed down after the driver program was killed and started again"

step "vhidev is killed while A and D are held; devcon starts it again"
hold_a_and_d
vhidev_pid=$(cat /run/kbcompanion/vhidev.pid)
kill -KILL "$vhidev_pid"
wait_until "$KT_WAIT" no_devices 0xdeed 0xfeed || fail "the virtual device stayed after vhidev died"
release_a_and_d
vhidev_restart "$vhidev_pid"
expect_all_released "a key stayed down after vhidev was killed"

step "the driver program starts again to find the new virtual device"
stop "$remap_pid"
start_program

step "vhidflt is killed while A and D are held: the program releases B at once"
hold_a_and_d
kill -KILL "$(cat /run/kbcompanion/vhidflt.pid)"
wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed after vhidflt died"
wait_until "$KT_WAIT" b_up || fail "B stayed down on the virtual keyboard after vhidflt died"
release_a_and_d
expect_all_released "a key stayed down after vhidflt was killed"
pass
