# The real kbcompanion on a virtual display with kbdemu and both daemons: a click on "Restore
# factory settings", confirmed with Enter, resets the keyboard; kbdemu leaves and comes back, and
# the program stays and reads the version again. Needs Xvfb and xdotool (scripts/install-deps).
need "$KT_DRIVER/kbdemu" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt" "$KT_DRIVER/devcon" "$KT_BIN/kbcompanion"
command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || fail "Xvfb and xdotool are needed"

# The program writes its settings beside itself: run it from a copy of the application folder.
app=/tmp/kbcompanion-app

step "kbdemu, then devcon installs both daemons (vhidflt.inf)"
program_setup "$app"
# Something for the restore to undo: the assigned keys and effect 7.
printf '<?xml version="1.0" encoding="utf-8"?>\n<effect sel="7"/>\n' >"$app/ledeffect.xml"

step "kbcompanion on a virtual display"
spawn xvfb Xvfb :7 -screen 0 1280x800x24 -nolisten tcp
wait_until "$KT_WAIT" test -S /tmp/.X11-unix/X7 || fail "Xvfb did not start"
spawn program env DISPLAY=:7 QT_QPA_PLATFORM=xcb KBCOMPANION_STARTUP_TRACE=1 "$app/kbcompanion"
wait_log program '^startup: painted$' "$KT_WAIT"
log_has program '^startup: painted$' || fail "the window was not painted"
wid=$(DISPLAY=:7 xdotool search --onlyvisible --name '^Keyboard Companion$' | head -n 1)
[ -n "$wid" ] || fail "no main window on the display"
eval "$(DISPLAY=:7 xdotool getwindowgeometry --shell "$wid")"

step "Restore factory settings, confirmed"
mark kbdemu
DISPLAY=:7 xdotool mousemove $((X + 810)) $((Y + 608)) click 1
sleep 2
DISPLAY=:7 xdotool key Return
expect_lines kbdemu '^(output|set-feature 07 f1|kbdemu: (factory|plugged))' "$KT_WAIT" <<LINES
output 07 f0 aa 00 00 00 00 00
kbdemu: factory reset: unplugged, back in 1000 ms
kbdemu: plugged in again after the factory reset
set-feature 07 f1 00 00 00 00 00 00
LINES
gone "$program_pid" && fail "the program ended during the factory restore"
grep -q '<record' "$app/record.xml" 2>/dev/null && fail "record.xml still holds records"
grep -q 'sel="20"' "$app/ledeffect.xml" || fail "ledeffect.xml was not reset"
stop "$program_pid"
"$KT_DRIVER/devcon" remove 'root\vhidev' || true
pass
