# Our remap through the real program (sourced by peers.sh once vhidev and vhidflt run and the
# key path driver has ended): kbcompanion, offscreen and hidden, with the keyboard it is
# configured for (kbdemu) present so that it starts, while vhidflt captures the bench keyboard
# for it.
if [ ! -x "$KT_BIN/kbcompanion" ] || [ ! -x "$KT_DRIVER/kbdemu" ]; then
    echo "kbcompanion or kbdemu is not built" >"$R/ours-program.failed"
else
    step "ours through kbcompanion: its keyboard (kbdemu) and the program"
    app=/tmp/kbcompanion-app
    mkdir -p "$app"
    cp "$KT_BIN/kbcompanion" "$KT_BIN/config.xml" "$KT_BIN/keyboard.coord.xml" "$app/"
    cp -r "$KT_BIN/uires" "$app/"
    cp /tmp/record.xml "$app/record.xml"
    kbdemu_start
    wait_until "$KT_WAIT" has_nodes event 0x1209 0x0001 2 || fail "kbdemu has no evdev nodes"
    # Hidden, as it idles in the tray.
    spawn program env KBCOMPANION_STARTUP_TRACE=1 "$app/kbcompanion" -hid
    wait_log program '^startup: message-loop$' 120
    if ! log_has program '^startup: message-loop$'; then
        echo "the program did not reach its message loop (see program.log)" >"$R/ours-program.failed"
    elif ! wait_until "$KT_WAIT" grabbed "$kbd_node"; then
        echo "the program's capture list did not reach vhidflt" >"$R/ours-program.failed"
    else
        measure ours-program "hid:deed:feed" 4 48 "4:48,11:23" \
            "vhidflt:$vhidflt_pid vhidev:$vhidev_pid program:$program_pid"
        step "ours through kbcompanion: macro of $MACRO_STEPS steps of 10 ms"
        bench macro "hid:deed:feed" 6 "$MACRO_STEPS" 32 "$R/ours-program.macro" || true
    fi
    stop "$program_pid"
    stop "$kbdemu_pid"
fi
