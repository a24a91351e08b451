# The virtual device: vhidev's packets come out of its evdev nodes as the right key events.
need "$KT_DRIVER/vhidev" "$KT_TOOLS/kt-evdev"

step "start vhidev"
spawn vhidev "$KT_DRIVER/vhidev"
wait_until 30 has_nodes event 0xdeed 0xfeed 2 || fail "no keyboard and mouse nodes for deed:feed"
wait_until 10 has_nodes hidraw 0xdeed 0xfeed || fail "no hidraw node for deed:feed"
vendor=$(hidraw_nodes 0xdeed 0xfeed)
spawn reader "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log reader '^ready$' 10

step "press and release A, a consumer key, a system key, the left mouse button"
send_packet "$vendor" 05 01 00 10
send_packet "$vendor" 05 01 00 00
send_packet "$vendor" 05 03 cd 00
send_packet "$vendor" 05 03 00 00
send_packet "$vendor" 05 04 81 00
send_packet "$vendor" 05 04 00 00
send_packet "$vendor" 05 02 01
send_packet "$vendor" 05 02 00
expect_keys reader 20 <<KEYS
30 1 0x70004
30 0 0x70004
164 1 0xc00cd
164 0 0xc00cd
116 1 0x10081
116 0 0x10081
272 1 0x90001
272 0 0x90001
KEYS

step "invalid packets are dropped"
mark reader
send_packet "$vendor" 06 01 00 10
send_packet "$vendor" 05 09 00 10
expect_no_keys reader

step "stopping vhidev removes the device; the key held is released"
mark reader
send_packet "$vendor" 05 01 00 20
stop "$vhidev_pid"
wait_until 20 no_devices 0xdeed 0xfeed || fail "the virtual device stayed after vhidev ended"
expect_keys reader 5 <<KEYS
48 1 0x70005
48 0 0x70005
KEYS
pass
