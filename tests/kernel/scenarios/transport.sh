# Discovery and transport on a real kernel: kbctl finds kbdemu's collections with the
# synthesised paths, its reports travel through the real hidraw feature ioctls and output
# writes, and the factory reset's unplug and replug reach the program's arrival/removal code.
need "$KT_DRIVER/kbdemu" "$KT_BIN/kbctl" "$KT_TOOLS/kt-device-watch"
kbctl="$KT_BIN/kbctl"
guid='{4d1e55b2-f16f-11cf-88cb-001111000030}'

step "settings in a folder of our own (the application folder is read-only here)"
app=/tmp/app
mkdir -p "$app"
cp "$KT_BIN/config.xml" "$app/"
{
    echo '<?xml version="1.0"?>'
    echo '<effect sel="5">'
    i=0
    while [ $i -lt 20 ]; do
        if [ $i -eq 5 ]; then
            echo '<item speed="2" brightness="13" deriction="0" selection="1" />'
        elif [ $i -eq 7 ]; then
            echo '<item speed="1" brightness="9" deriction="1" selection="3" />'
        else
            echo '<item speed="0" brightness="13" deriction="0" selection="1" />'
        fi
        i=$((i + 1))
    done
    echo '</effect>'
} >"$app/ledeffect.xml"
{
    echo '<?xml version="1.0"?>'
    echo '<effect sel="3">'
    i=0
    while [ $i -lt 12 ]; do
        if [ $i -eq 3 ]; then echo '<item brightness="5" />'; else echo '<item brightness="7" />'; fi
        i=$((i + 1))
    done
    echo '</effect>'
} >"$app/sidemodel.xml"

step "kbdemu presents the keyboard (firmware 1.128)"
spawn watch "$KT_TOOLS/kt-device-watch" 1209 0001 1 3
wait_log watch '^ready$' "$KT_WAIT"
kbdemu_start --firmware 0180
if0=$(hidraw_of_interface 0x1209 0x0001 0)
if1=$(hidraw_of_interface 0x1209 0x0001 1)
[ -n "$if0" ] && [ -n "$if1" ] || fail "no hidraw node for interface 0 or 1"
step "interface 0 is $if0, interface 1 is $if1"

step "kbctl list --json shows the four collections with their paths"
"$kbctl" --json list >/tmp/list.json || fail "kbctl list failed"
cat /tmp/list.json
grep -o '"path":"[^"]*"' /tmp/list.json | sort >/tmp/paths.seen
sort >/tmp/paths.expected <<PATHS
"path":"\\\\\\\\?\\\\hid#vid_1209&pid_0001&mi_00#$if0#$guid"
"path":"\\\\\\\\?\\\\hid#vid_1209&pid_0001&mi_01&col01#$if1#$guid"
"path":"\\\\\\\\?\\\\hid#vid_1209&pid_0001&mi_01&col02#$if1#$guid"
"path":"\\\\\\\\?\\\\hid#vid_1209&pid_0001&mi_01&col03#$if1#$guid"
PATHS
cmp -s /tmp/paths.expected /tmp/paths.seen || { cat /tmp/paths.expected; fail "kbctl list paths differ"; }
grep -q '"collection":3,"usagePage":65280,"usage":1,.*"outputReportLength":8,"featureReportLength":8' /tmp/list.json \
    || fail "the command collection's usage or report lengths are wrong"

step "kbctl version, effect, side through the feature ioctls"
mark kbdemu
"$kbctl" --dir "$app" version >/tmp/version.out 2>&1 || { cat /tmp/version.out; fail "kbctl version failed"; }
grep -qx 'Firmware: v1.128' /tmp/version.out || { cat /tmp/version.out; fail "wrong firmware version"; }
"$kbctl" --dir "$app" effect 5 || fail "kbctl effect 5 failed"
"$kbctl" --dir "$app" effect 7 || fail "kbctl effect 7 failed"
"$kbctl" --dir "$app" side -1 || fail "kbctl side -1 failed"
expect_lines kbdemu '^(set-feature|get-feature|output) ' "$KT_WAIT" <<LINES
set-feature 07 f1 00 00 00 00 00 00
get-feature 07 01 80 00 00 00 00 00
set-feature 07 ff ff 05 0d 02 00 00
set-feature 07 ff ff 07 09 01 02 00
set-feature 07 ff ff 20 00 00 5f 00
LINES

step "kbctl factory-reset: one output report, then the keyboard leaves and comes back"
mark kbdemu
mark watch
"$kbctl" --dir "$app" factory-reset || fail "kbctl factory-reset failed"
expect_lines kbdemu '^(set-feature|get-feature|output) ' "$KT_WAIT" <<LINES
output 07 f0 aa 00 00 00 00 00
LINES
wait_until "$KT_WAIT" has_nodes hidraw 0x1209 0x0001 2 || fail "the keyboard did not come back"
wait_until "$KT_WAIT" sh -c "[ \$(grep -c '^arrival ' '$KT_RESULTS/watch.log') -ge 4 ]" \
    || fail "not every collection arrived again"
lines watch '^(arrival|removal) ' | sed 's/#hidraw[0-9]*#/#N#/' >/tmp/changes
cat /tmp/changes
[ "$(grep -c '^removal ' /tmp/changes)" -eq 4 ] || fail "expected 4 removals"
[ "$(grep -c '^arrival ' /tmp/changes)" -eq 4 ] || fail "expected 4 arrivals"
grep ' keyboard$' /tmp/changes >/tmp/keyboard-changes
expect_file=/tmp/keyboard-expected
cat >"$expect_file" <<LINES
removal \\\\?\\hid#vid_1209&pid_0001&mi_01&col03#N#$guid keyboard
arrival \\\\?\\hid#vid_1209&pid_0001&mi_01&col03#N#$guid keyboard
LINES
cmp -s "$expect_file" /tmp/keyboard-changes || { cat "$expect_file"; fail "the keyboard's removal and arrival differ"; }

step "the keyboard answers again after its return"
"$kbctl" --dir "$app" version | grep -qx 'Firmware: v1.128' || fail "no version after the reset"
pass
