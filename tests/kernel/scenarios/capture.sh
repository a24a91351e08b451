# Capture: vhidflt grabs kbdemu's keyboard while a filter channel client is connected;
# captured keys reach only the client's listener, every other key comes out of the passthrough
# (uinput) devices unchanged; a client of another user is refused; without a client the
# keyboard is let go.
need "$KT_DRIVER/vhidflt" "$KT_DRIVER/kbdemu" "$KT_TOOLS/kt-filter-client" "$KT_TOOLS/kt-evdev"
desktop="setpriv --reuid 65534 --regid 65534 --clear-groups"

step "kbdemu's keyboard and the capture daemon, installed for the desktop user (nobody)"
kbdemu_start
wait_until "$KT_WAIT" has_nodes event 0x1209 0x0001 2 || fail "the keyboard has no evdev nodes"
sleep 1 # every input node of both interfaces
kbd_nodes=$(event_nodes 0x1209 0x0001)
step "keyboard nodes: $kbd_nodes"
spawn vhidflt "$KT_DRIVER/vhidflt" --vid 1209 --pid 0001 --user nobody
wait_log vhidflt 'listening on' "$KT_WAIT"
none_grabbed $kbd_nodes || fail "the keyboard is grabbed before any client connected"

step "a client of the desktop user capturing A (0x70004) and Volume Up (0xc00e9)"
spawn client $desktop "$KT_TOOLS/kt-filter-client" 70004 c00e9
wait_log client '^ready$' "$KT_WAIT"
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed"
wait_until "$KT_WAIT" has_nodes uinput 0x1209 0x0001 "$(echo $kbd_nodes | wc -w)" \
    || fail "not every keyboard node has its passthrough device"
spawn passthrough "$KT_TOOLS/kt-evdev" read $(uinput_nodes 0x1209 0x0001)
wait_log passthrough '^ready$' "$KT_WAIT"

step "tap A and Volume Up (captured), then B and Volume Down (not captured)"
kbd tap 7:4
kbd tap c:e9
kbd tap 7:5
kbd tap c:ea
# The two keys come from different input devices: only each key's own order is fixed.
expect_lines client '^event 07 0004 ' "$KT_WAIT" <<LINES
event 07 0004 1
event 07 0004 0
LINES
expect_lines client '^event 0c 00e9 ' "$KT_WAIT" <<LINES
event 0c 00e9 1
event 0c 00e9 0
LINES
[ "$(lines client '^event ' | wc -l)" -eq 4 ] || { lines client '^event '; fail "the client got other events"; }
expect_keys passthrough "$KT_WAIT" <<KEYS
48 1 0x70005
48 0 0x70005
114 1 0xc00ea
114 0 0xc00ea
KEYS

step "a client of another user is refused, even with the socket's file permissions overridden"
spawn intruder setpriv --reuid 4242 --regid 4242 --clear-groups \
    --inh-caps +dac_override --ambient-caps +dac_override "$KT_TOOLS/kt-filter-client" 70005
wait_log intruder '^refused$' "$KT_WAIT"
log_has vhidflt 'refused a connection from uid 4242' || fail "the daemon did not log the refusal"

step "the client goes away: the keyboard is let go and types into the system directly"
stop "$client_pid"
wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed without a client"
wait_log passthrough '^gone ' "$KT_WAIT"
spawn direct "$KT_TOOLS/kt-evdev" read $kbd_nodes
wait_log direct '^ready$' "$KT_WAIT"
kbd tap 7:4
expect_keys direct "$KT_WAIT" <<KEYS
30 1 0x70004
30 0 0x70004
KEYS
pass
