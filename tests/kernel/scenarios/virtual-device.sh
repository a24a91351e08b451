# The virtual device: vhidev's packets come out of its evdev nodes as the right key events.
need "$KT_DRIVER/vhidev" "$KT_TOOLS/kt-evdev" "$KT_TOOLS/kt-hidraw-write"

step "start vhidev"
spawn vhidev "$KT_DRIVER/vhidev"
wait_until $KT_WAIT has_nodes event 0xdeed 0xfeed 2 || fail "no keyboard and mouse nodes for deed:feed"
wait_until $KT_WAIT has_nodes hidraw 0xdeed 0xfeed || fail "no hidraw node for deed:feed"
vendor=$(hidraw_nodes 0xdeed 0xfeed)
spawn reader "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log reader '^ready$' $KT_WAIT

step "press and release A, a consumer key, a system key, the left mouse button"
send_packets "$vendor" 05010010 05010000 0503cd00 05030000 05048100 05040000 050201 050200
expect_keys reader $KT_WAIT <<KEYS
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
expect_keys reader $KT_WAIT <<KEYS
48 1 0x70005
48 0 0x70005
KEYS

step "stopping vhidev removes the device; the key held (C) is released"
mark reader
send_packets "$vendor" 05010040
wait_until $KT_WAIT grep -q '^key .* 46 1 ' "$KT_RESULTS/reader.log" || fail "C was not pressed"
stop "$vhidev_pid"
wait_until $KT_WAIT no_devices 0xdeed 0xfeed || fail "the virtual device stayed after vhidev ended"
expect_keys reader $KT_WAIT <<KEYS
46 1 0x70006
46 0 0x70006
KEYS
pass
