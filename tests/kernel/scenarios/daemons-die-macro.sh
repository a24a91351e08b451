# The daemons are killed (SIGKILL) while a macro plays: E repeats a macro of F while held, run
# by the real kbcompanion (offscreen). When vhidev dies its virtual device goes, F with it, and
# devcon's new one has nothing down. When vhidflt dies the program loses the captured E, ends the
# macro and lets F go on the virtual device. After each, with the daemon started again by devcon
# and the program started again, E plays F again and nothing stays down.
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" \
    "$KT_BIN/kbcompanion" "$KT_TOOLS/kt-evdev"
devcon="$KT_DRIVER/devcon"

app=/tmp/kbcompanion-macro

all_released() { nothing_held $(key_nodes); }
virtual_released() { nothing_held $(event_nodes 0xdeed 0xfeed); }
expect_all_released() { wait_until "$KT_WAIT" all_released || { all_released; fail "$1"; }; }
# e_plays_f: holding E brings F down on the virtual device.
e_plays_f() {
    kbd press 7:8
    wait_until "$KT_WAIT" key_down 33 $(event_nodes 0xdeed 0xfeed) || fail "F did not go down while E was held"
}

step "kbdemu, then devcon installs both daemons (vhidflt.inf); the program"
program_setup "$app"
program_start "$app"

step "vhidev is killed while E's macro plays (F down): the virtual device goes with F"
e_plays_f
vhidev_pid=$(cat /run/kbcompanion/vhidev.pid)
kill -KILL "$vhidev_pid"
wait_until "$KT_WAIT" no_devices 0xdeed 0xfeed || fail "the virtual device stayed after vhidev died"
kbd release 7:8

step "devcon starts vhidev again: nothing down on the new device; the program started again plays E"
vhidev_restart "$vhidev_pid"
expect_all_released "a key stayed down after vhidev was killed"
stop "$program_pid"
program_start "$app"
e_plays_f
kbd release 7:8
expect_all_released "a key stayed down after E was let go"

step "vhidflt is killed while E's macro plays (F down): the program lets F go"
e_plays_f
vhidflt_pid=$(cat /run/kbcompanion/vhidflt.pid)
kill -KILL "$vhidflt_pid"
wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed after vhidflt died"
wait_until "$KT_WAIT" virtual_released || { virtual_released; fail "F stayed down on the virtual keyboard after vhidflt died"; }
sleep 1
virtual_released || fail "F went down again after vhidflt died"
kbd release 7:8
expect_all_released "a key stayed down after vhidflt was killed"

step "devcon starts vhidflt again; the program started again plays E"
vhidflt_restart "$vhidflt_pid"
stop "$program_pid"
program_start "$app"
e_plays_f
kbd release 7:8
expect_all_released "a key stayed down at the end"

stop "$program_pid"
"$devcon" remove 'root\vhidev' || true
pass
