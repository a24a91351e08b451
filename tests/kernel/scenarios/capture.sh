# Capture: vhidflt grabs the keyboard while a filter channel client is connected; captured keys
# reach only the client, every other key comes out of the passthrough (uinput) device
# unchanged; a client of another user is refused; without a client the keyboard is let go.
need "$KT_DRIVER/vhidflt" "$KT_TOOLS/kt-filter-client" "$KT_TOOLS/kt-evdev" "$KT_TOOLS/kt-uhid-probe"
desktop="setpriv --reuid 65534 --regid 65534 --clear-groups"

step "the keyboard and the capture daemon, installed for the desktop user (nobody)"
spawn kbd "$KT_TOOLS/kt-uhid-probe" 0x1209 0x0001 /tmp/kbd.keys
wait_until $KT_WAIT has_nodes event 0x1209 0x0001 || fail "the keyboard has no evdev node"
kbd_nodes=$(event_nodes 0x1209 0x0001)
spawn vhidflt "$KT_DRIVER/vhidflt" --vid 1209 --pid 0001 --user nobody
wait_log vhidflt 'listening on' $KT_WAIT
none_grabbed $kbd_nodes || fail "the keyboard is grabbed before any client connected"

step "a client capturing A (0x70004)"
spawn client $desktop "$KT_TOOLS/kt-filter-client" 70004
wait_log client '^ready$' $KT_WAIT
wait_until $KT_WAIT all_grabbed $kbd_nodes || fail "the keyboard was not grabbed"
wait_until $KT_WAIT has_nodes uinput 0x1209 0x0001 || fail "no passthrough device"
spawn passthrough "$KT_TOOLS/kt-evdev" read $(uinput_nodes 0x1209 0x0001)
wait_log passthrough '^ready$' $KT_WAIT

step "tap A (captured), then B (not captured)"
echo "press 04" >/tmp/kbd.keys
echo "release 04" >/tmp/kbd.keys
echo "press 05" >/tmp/kbd.keys
echo "release 05" >/tmp/kbd.keys
expect_lines client '^event ' $KT_WAIT <<LINES
event 07 0004 1
event 07 0004 0
LINES
expect_keys passthrough $KT_WAIT <<KEYS
48 1 0x70005
48 0 0x70005
KEYS

step "a client of another user is refused"
spawn intruder setpriv --reuid 4242 --regid 4242 --clear-groups \
    --inh-caps +dac_override --ambient-caps +dac_override "$KT_TOOLS/kt-filter-client" 70005
wait_log intruder '^refused$' $KT_WAIT
log_has vhidflt 'refused a connection from uid 4242' || fail "the daemon did not log the refusal"

step "the client goes away: the keyboard is let go"
stop "$client_pid"
wait_until $KT_WAIT none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed without a client"
wait_log passthrough '^gone ' $KT_WAIT
pass
