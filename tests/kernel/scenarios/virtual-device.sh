# The virtual device: devcon starts vhidev, the program's search finds it, the program's
# packet writer (VHidev) makes key, consumer, system and mouse events come out of its evdev
# nodes; devcon remove takes it away with no key left down. Then the start-up path: the
# device is missing, EnsureVirtualDevice installs it with devcon and finds it.
need "$KT_DRIVER/vhidev" "$KT_DRIVER/devcon" "$KT_TOOLS/kt-evdev" "$KT_TOOLS/kt-hidraw-write" \
    "$KT_TOOLS/kt-inject"
devcon="$KT_DRIVER/devcon"

step "devcon install starts vhidev"
"$devcon" install "$KT_DRIVER/vhidev.inf" 'root\vhidev' || fail "devcon install failed"
wait_until "$KT_WAIT" has_nodes event 0xdeed 0xfeed 2 || fail "no keyboard and mouse nodes for deed:feed"
wait_until "$KT_WAIT" has_nodes hidraw 0xdeed 0xfeed || fail "no hidraw node for deed:feed"
vendor=$(hidraw_nodes 0xdeed 0xfeed)
spawn reader "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log reader '^ready$' "$KT_WAIT"

step "FindVirtualDevice and VHidev: A, Play/Pause, the system key 0x81, the left mouse button"
"$KT_TOOLS/kt-inject" find +7:4 -7:4 +c:cd -c:cd +1:81 -1:81 +5:0 -5:0 || fail "kt-inject failed"
expect_keys reader "$KT_WAIT" <<KEYS
30 1 0x70004
30 0 0x70004
164 1 0xc00cd
164 0 0xc00cd
116 1 0x10081
116 0 0x10081
272 1 0x90001
272 0 0x90001
KEYS

step "invalid packets are dropped (a tap of B follows them)"
mark reader
send_packets "$vendor" 06010010 05090010 05010020 05010000
expect_keys reader "$KT_WAIT" <<KEYS
48 1 0x70005
48 0 0x70005
KEYS

step "devcon remove with C held: vhidev stops, C is released, the device is gone"
mark reader
"$KT_TOOLS/kt-inject" find +7:6 || fail "kt-inject failed"
wait_until "$KT_WAIT" grep -q '^key .* 46 1 ' "$KT_RESULTS/reader.log" || fail "C was not pressed"
"$devcon" remove 'root\vhidev' || fail "devcon remove failed"
wait_until "$KT_WAIT" no_devices 0xdeed 0xfeed || fail "the virtual device stayed after devcon remove"
expect_keys reader "$KT_WAIT" <<KEYS
46 1 0x70006
46 0 0x70006
KEYS
"$KT_TOOLS/kt-inject" find
[ $? -eq 3 ] || fail "FindVirtualDevice found a device after devcon remove"

step "start-up path: EnsureVirtualDevice installs with devcon (vhidflt.inf) and finds the device"
spawn ensure "$KT_TOOLS/kt-inject" ensure "$KT_DRIVER"
wait_log ensure '^(found|not found)$' "$KT_WAIT"
log_has ensure '^found$' || fail "EnsureVirtualDevice did not find the device it installed"
[ -f /run/kbcompanion/vhidflt.pid ] || fail "vhidflt.inf did not start the capture daemon"
wait_until "$KT_WAIT" has_nodes event 0xdeed 0xfeed 2 || fail "no evdev nodes for the new device"
spawn reader2 "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log reader2 '^ready$' "$KT_WAIT"
"$KT_TOOLS/kt-inject" find +7:5 -7:5 || fail "kt-inject failed"
expect_keys reader2 "$KT_WAIT" <<KEYS
48 1 0x70005
48 0 0x70005
KEYS
"$devcon" remove 'root\vhidev' || fail "devcon remove failed"
wait_until "$KT_WAIT" no_devices 0xdeed 0xfeed || fail "the virtual device stayed after devcon remove"
pass
