# The real kbcompanion (offscreen) with kbdemu and both daemons: record.xml remaps A to B
# (play mode 1), plays a macro of D three times on G (play mode 2, repeat 3) and repeats F while
# E is held (play mode 3); the keys come out of the virtual device as the records say and nothing
# stays down. Unplugging the keyboard (kbdemu ends) ends the program.
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" \
    "$KT_BIN/kbcompanion" "$KT_TOOLS/kt-evdev"

# The program writes its settings beside itself: it runs from a copy of the application folder.
app=/tmp/kbcompanion-app

step "kbdemu, then devcon installs both daemons (vhidflt.inf)"
program_setup "$app"
spawn virtual "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log virtual '^ready$' "$KT_WAIT"

step "kbcompanion starts, opens the keyboard and sends its capture list"
spawn program env KBCOMPANION_STARTUP_TRACE=1 "$app/kbcompanion"
wait_log program '^startup: message-loop$' "$KT_WAIT"
log_has program '^startup: message-loop$' || fail "the program did not reach its message loop"
log_has program '^startup: shown$' || fail "the window was not shown"
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed"
mark virtual

step "A is remapped to B"
kbd tap 7:4
expect_keys virtual "$KT_WAIT" <<KEYS
48 1 0x70005
48 0 0x70005
KEYS

step "G plays its macro three times"
mark virtual
kbd tap 7:a
expect_keys virtual "$KT_WAIT" <<KEYS
32 1 0x70007
32 0 0x70007
32 1 0x70007
32 0 0x70007
32 1 0x70007
32 0 0x70007
KEYS

step "E repeats F while held and stops on its release"
mark virtual
kbd press 7:8
f_repeated() { [ "$(keys_seen virtual | grep -c '^33 1 ')" -ge 2 ]; }
wait_until "$KT_WAIT" f_repeated || fail "F did not repeat while E was held"
kbd release 7:8
wait_until "$KT_WAIT" nothing_held $(event_nodes 0xdeed 0xfeed) || fail "a key stayed down after E was released"
sleep 1
count=$(keys_seen virtual | grep -c '^33 ')
sleep 1
[ "$(keys_seen virtual | grep -c '^33 ')" -eq "$count" ] || fail "F went on after E was released"
[ "$(keys_seen virtual | grep -c '^33 1 ')" -eq "$(keys_seen virtual | grep -c '^33 0 ')" ] || fail "F presses and releases do not pair"

step "the keyboard goes away (kbdemu ends): the program ends"
stop "$kbdemu_pid"
wait_until "$KT_WAIT" gone "$program_pid" || fail "the program outlived its keyboard"
wait "$program_pid"; code=$?
[ "$code" -eq 0 ] || fail "the program ended with $code"
nothing_held $(event_nodes 0xdeed 0xfeed) || fail "a key stayed down on the virtual device"
"$KT_DRIVER/devcon" remove 'root\vhidev' || true
pass
