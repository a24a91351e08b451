# The keyboard is unplugged (kbdemu ends) while a remapped key is held: A, remapped to B, is
# down, so B is down on the virtual device. The keyboard's removal ends the real kbcompanion
# (offscreen), and B goes up with it. When the keyboard comes back and the program starts again,
# A gives B again and nothing stays down.
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" \
    "$KT_BIN/kbcompanion" "$KT_TOOLS/kt-evdev"

app=/tmp/kbcompanion-unplug
copy_app "$app"
cat >"$app/record.xml" <<XML
<?xml version="1.0" encoding="utf-8"?>
<record code="70004" play="1" type="1" repeat="1" name="A" group="B">
	<item code="70005" state="0" delay="0" name="" />
</record>
XML

virtual_released() { nothing_held $(event_nodes 0xdeed 0xfeed); }

step "kbdemu, then devcon installs both daemons (vhidflt.inf); the program"
keyboard_and_daemons_start
program_start "$app"

step "the keyboard is unplugged while A (held B) is down: the program ends, B goes up"
kbd press 7:4
wait_until "$KT_WAIT" key_down 48 $(event_nodes 0xdeed 0xfeed) || fail "B is not down on the virtual keyboard"
stop "$kbdemu_pid"
wait_until "$KT_WAIT" no_devices 0x1209 0x0001 || fail "the keyboard did not go away"
wait_until "$KT_WAIT" virtual_released || { virtual_released; fail "B stayed down on the virtual keyboard"; }
wait_until "$KT_WAIT" gone "$program_pid" || fail "the program outlived its keyboard"
wait "$program_pid"; code=$?
[ "$code" -eq 0 ] || fail "the program ended with $code"
nothing_held $(uinput_nodes 0x1209 0x0001) || fail "a passthrough device kept a key down"

step "the keyboard comes back and the program starts again: A gives B, nothing stays down"
kbdemu_start
wait_until "$KT_WAIT" has_nodes event 0x1209 0x0001 2 || fail "the keyboard has no evdev nodes"
sleep 1
kbd_nodes=$(event_nodes 0x1209 0x0001)
spawn virtual "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log virtual '^ready$' "$KT_WAIT"
program_start "$app"
mark virtual
kbd tap 7:4
expect_keys virtual "$KT_WAIT" <<KEYS
48 1 0x70005
48 0 0x70005
KEYS
wait_until "$KT_WAIT" nothing_held $(key_nodes) || { nothing_held $(key_nodes); fail "a key stayed down"; }

stop "$program_pid"
"$KT_DRIVER/devcon" remove 'root\vhidev' || true
pass
