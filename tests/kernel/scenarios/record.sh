# Record: the key dialog records a macro typed on kbdemu's keyboard through the real capture
# daemon, it is assigned to F1, and the real kbcompanion then plays it when F1 is typed. None of
# the recorded keys is captured: the daemon reports every key while the dialog records, and the
# keys still reach the system. Each step's delay is the gap between the kernel's time stamps of
# the keys, typed here at least 30, 80 and 150 ms apart: the shell's sleeps under emulation on a
# busy machine end late, by up to seconds, never early, so the delays are checked to be no
# shorter than the sleeps (the exact carriage of the kernel's times is checked by the channel
# and dialog tests).
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" \
    "$KT_BIN/kbcompanion" "$KT_TOOLS/kt-record" "$KT_TOOLS/kt-evdev"

app=/tmp/kbcompanion-app
copy_app "$app"

step "kbdemu, then devcon installs both daemons (vhidflt.inf)"
keyboard_and_daemons_start

step "the key dialog records into a new group"
spawn recorder "$KT_TOOLS/kt-record" 4 "$app/record.xml"
wait_log recorder '^ready$' "$KT_WAIT"
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed"
wait_until "$KT_WAIT" has_nodes uinput 0x1209 0x0001 "$(echo $kbd_nodes | wc -w)" \
    || fail "not every keyboard node has its passthrough device"
spawn passthrough "$KT_TOOLS/kt-evdev" read $(uinput_nodes 0x1209 0x0001)
wait_log passthrough '^ready$' "$KT_WAIT"

step "A and B typed with gaps of 30, 80 and 150 ms"
kbd press 7:4
sleep 0.03
kbd release 7:4
sleep 0.08
kbd press 7:5
sleep 0.15
kbd release 7:5
wait_log recorder '^assigned to F1$' "$KT_WAIT"
lines recorder '^step '
# check_step N CODE STATE GAP: step N is key CODE in STATE with a delay no shorter than GAP ms
# (and below 10 s).
check_step() {
    _line=$(lines recorder '^step ' | sed -n "$1p")
    _code=$2
    _state=$3
    _gap=$4
    set -- $_line
    [ "${2:-}" = "$_code" ] && [ "${3:-}" = "$_state" ] || fail "step '$_line' is not key $_code state $_state"
    [ "$4" -ge $((_gap - 1)) ] && [ "$4" -lt 10000 ] || fail "step '$_line': delay shorter than $_gap ms"
}
check_step 1 70004 1 30
check_step 2 70004 0 80
check_step 3 70005 1 150
_last=$(lines recorder '^step ' | sed -n 4p)
[ "$_last" = "step 70005 0 0" ] || fail "the last step is '$_last'"

step "the keys reached the system as well"
expect_keys passthrough "$KT_WAIT" <<KEYS
30 1 0x70004
30 0 0x70004
48 1 0x70005
48 0 0x70005
KEYS
wait_until "$KT_WAIT" gone "$recorder_pid" || fail "the recorder did not end"
stop "$passthrough_pid"

step "kbcompanion with F1 assigned to the recording: F1 typed plays A and B"
spawn virtual "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log virtual '^ready$' "$KT_WAIT"
spawn program env KBCOMPANION_STARTUP_TRACE=1 "$app/kbcompanion"
wait_log program '^startup: message-loop$' "$KT_WAIT"
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed"
sleep 1
f1_plays_a_b
pass
