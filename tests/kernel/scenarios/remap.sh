# Remap end to end: record.xml maps A to B and C to Volume Up (play mode 1); a driver program
# holding FilterChannel and VHidev as the main window does turns a tap of A on kbdemu into B
# from the virtual keyboard, and A comes out nowhere; an unassigned key types as before.
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" \
    "$KT_TOOLS/kt-remap" "$KT_TOOLS/kt-evdev"

cat >/tmp/record.xml <<XML
<?xml version="1.0"?>
<record code="70004" play="1" type="1" repeat="1" name="A" group="B">
	<item code="70005" state="1" delay="0" name="B" />
</record>
<record code="70006" play="1" type="2" repeat="1" name="C" group="Volume Up">
	<item code="c00e9" state="1" delay="0" name="Volume Up" />
</record>
XML

step "kbdemu, then devcon installs both daemons (vhidflt.inf)"
keyboard_and_daemons_start

step "the driver program"
spawn virtual "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log virtual '^ready$' "$KT_WAIT"
spawn remap "$KT_TOOLS/kt-remap" /tmp/record.xml
wait_log remap '^ready$' "$KT_WAIT"
log_has remap '^ready$' || fail "the driver program did not reach the capture daemon"
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed"
wait_until "$KT_WAIT" has_nodes uinput 0x1209 0x0001 "$(echo $kbd_nodes | wc -w)" || fail "no passthrough devices"
spawn passthrough "$KT_TOOLS/kt-evdev" read $(uinput_nodes 0x1209 0x0001)
wait_log passthrough '^ready$' "$KT_WAIT"
mark virtual

step "tap A, C, then D (not assigned)"
kbd tap 7:4
kbd tap 7:6
kbd tap 7:7
expect_keys passthrough "$KT_WAIT" <<KEYS
32 1 0x70007
32 0 0x70007
KEYS
expect_keys virtual "$KT_WAIT" <<KEYS
48 1 0x70005
48 0 0x70005
115 1 0xc00e9
115 0 0xc00e9
KEYS
expect_lines remap '^event ' "$KT_WAIT" <<LINES
event 07 0004 1
event 07 0004 0
event 07 0006 1
event 07 0006 0
LINES

step "the driver program ends: capture list cleared, keyboard let go"
stop "$remap_pid"
log_has remap '^stopped$' || fail "the driver program did not stop cleanly"
wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed"
"$KT_DRIVER/devcon" remove 'root\vhidev' || fail "devcon remove failed"
pass
