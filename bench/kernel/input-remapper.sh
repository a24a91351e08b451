# input-remapper's row of the key-path benchmark (sourced by peers.sh): its service on a system
# D-Bus of the guest, a preset mapping A to B on the bench keyboard, measured on the device it
# injects through ("input-remapper keyboard").
ir_name="kb-bench keyboard"
ir_fail() { echo "$*" >"$R/input-remapper.failed"; step "input-remapper: $*"; }
if ! command -v input-remapper-service >/dev/null || ! command -v dbus-daemon >/dev/null; then
    ir_fail "input-remapper or dbus is not installed on the host (scripts/bench installs them)"
else
    step "input-remapper: system D-Bus and the service"
    mkdir -p /run/dbus /tmp/ir/presets/"$ir_name"
    dbus-daemon --system --fork --print-pid >"$R/dbus.pid" 2>"$R/dbus.log" || true
    spawn irservice input-remapper-service -d
    ir_up() {
        dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.ListNames 2>/dev/null | grep -q inputremapper.Control
    }
    # Python under emulation: its start takes far longer than on a real machine.
    if ! wait_until 240 ir_up; then
        ir_fail "its service did not appear on the system bus (see irservice.log)"
    else
        echo '{}' >/tmp/ir/config.json
        echo '{}' >/tmp/ir/xmodmap.json
        echo '{"mapping": {"1,30,1": ["KEY_B", "keyboard"]}}' >"/tmp/ir/presets/$ir_name/bench.json"
        ir_call() {
            dbus-send --system --print-reply --dest=inputremapper.Control /inputremapper/Control \
                "inputremapper.Control.$@" >>"$R/irservice-calls.log" 2>&1
        }
        # As root, the control tool does not tell the service where the presets are.
        ir_call set_config_dir string:/tmp/ir
        ir_started=$(date +%s)
        ir_call start_injecting string:"$ir_name" string:bench
        if wait_until 240 sh -c "grep -qx 'input-remapper keyboard' /sys/class/input/event*/device/name"; then
            echo "$(( $(date +%s) - ir_started ))" >"$R/input-remapper.startup-seconds"
            sleep 1
            # The injection runs in processes the service starts: count them with it.
            ir_procs="service:$irservice_pid" ir_n=0
            for ir_stat in /proc/[0-9]*/stat; do
                read -r ir_line <"$ir_stat" 2>/dev/null || continue
                ir_parent=$(echo "${ir_line##*) }" | cut -d' ' -f2)
                [ "$ir_parent" = "$irservice_pid" ] || continue
                ir_n=$((ir_n + 1))
                ir_pid=${ir_stat#/proc/}
                ir_procs="$ir_procs child$ir_n:${ir_pid%/stat}"
            done
            measure input-remapper "name:input-remapper+keyboard" 4 48 "4:48" "$ir_procs"
        else
            ir_fail "no 'input-remapper keyboard' device within 240 s of start_injecting (see irservice.log)"
        fi
        ir_call stop_all || true
    fi
    stop "$irservice_pid"
    [ -s "$R/dbus.pid" ] && kill "$(cat "$R/dbus.pid")" 2>/dev/null
    wait_until "$KT_WAIT" none_grabbed "$kbd_node" || true
fi
