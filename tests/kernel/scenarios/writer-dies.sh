# The program is killed (SIGKILL) while a remapped key is held and while a macro plays: the
# virtual device learns at once that its writer is gone (the program's lease on vhidev's
# socket ends with it) and releases every key, long before anything could start the program
# again. The real kbcompanion (offscreen) with kbdemu and both daemons.
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" \
    "$KT_BIN/kbcompanion" "$KT_TOOLS/kt-evdev"

app=/tmp/kbcompanion-writer
virtual_released() { nothing_held $(event_nodes 0xdeed 0xfeed); }

step "kbdemu, then devcon installs both daemons (vhidflt.inf)"
program_setup "$app"

step "the program is killed while A (held B) is down: B goes up at once"
program_start "$app"
kbd press 7:4
wait_until "$KT_WAIT" key_down 48 $(event_nodes 0xdeed 0xfeed) || fail "B is not down on the virtual keyboard"
kill -KILL "$program_pid"
wait_until 5 virtual_released || fail "B stayed down on the virtual keyboard after the program died"
kbd release 7:4
wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed after the program died"

step "the program is killed while E's macro plays (F down): F goes up at once"
program_start "$app"
kbd press 7:8
wait_until "$KT_WAIT" key_down 33 $(event_nodes 0xdeed 0xfeed) || fail "F did not go down while E was held"
kill -KILL "$program_pid"
wait_until 5 virtual_released || fail "F stayed down on the virtual keyboard after the program died"
sleep 1
virtual_released || fail "a key went down again after the program died"
kbd release 7:8

"$KT_DRIVER/devcon" remove 'root\vhidev' || true
pass
