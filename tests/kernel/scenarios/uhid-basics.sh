# The guest itself: uhid and uinput exist, a device created through uhid gets its hidraw and
# evdev nodes (found by vendor and product id), and they go away with the device.
need "$KT_TOOLS/kt-uhid-probe" "$KT_TOOLS/kt-evdev"

step "uhid and uinput nodes"
[ -c /dev/uhid ] || fail "/dev/uhid is missing"
[ -c /dev/uinput ] || fail "/dev/uinput is missing"

step "create a device through uhid"
spawn probe "$KT_TOOLS/kt-uhid-probe" 0x1209 0x7e57
wait_log probe '^ready$' $KT_WAIT
wait_until $KT_WAIT has_nodes hidraw 0x1209 0x7e57 || fail "no hidraw node for 1209:7e57"
wait_until $KT_WAIT has_nodes event 0x1209 0x7e57 || fail "no evdev node for 1209:7e57"
grep -q '^HID_NAME=kt probe$' "$(hid_devices 0x1209 0x7e57)/uevent" || fail "wrong HID_NAME"
step "nodes: $(hidraw_nodes 0x1209 0x7e57) $(event_nodes 0x1209 0x7e57)"

step "a second grab fails with EBUSY"
ev=$(event_nodes 0x1209 0x7e57 | head -n 1)
spawn holder "$KT_TOOLS/kt-evdev" read --grab "$ev"
wait_log holder '^ready$' $KT_WAIT
"$KT_TOOLS/kt-evdev" grab "$ev"
[ $? -eq 3 ] || fail "a second EVIOCGRAB did not fail with EBUSY"
stop "$holder_pid"
"$KT_TOOLS/kt-evdev" grab "$ev" || fail "the grab was not released with its holder"

step "destroy the device"
stop "$probe_pid"
wait_until $KT_WAIT no_devices 0x1209 0x7e57 || fail "the device stayed after UHID_DESTROY"
pass
