#!/bin/sh
# install-system writes its rules, units and module list (below a scratch root) from config.xml,
# and uninstall-system removes every one of them.
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case "$(uname -m)" in x86_64|amd64) arch=x64 ;; i?86) arch=x86 ;; aarch64|arm64) arch=arm64 ;; *) arch=$(uname -m) ;; esac
app=$work/app
mkdir -p "$app/driver/$arch" "$work/root"
sed 's/<usb vid="[^"]*" pid="[^"]*" interface="[^"]*"/<usb vid="AbC1" pid="2" interface="b"/' \
    "$source_dir/resources/config.xml" > "$app/config.xml"
for p in vhidev vhidflt; do printf '#!/bin/sh\n' > "$app/driver/$arch/$p"; chmod +x "$app/driver/$arch/$p"; done

fail() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/scripts/install-system" --app "$app" --user alice --root "$work/root" >/dev/null
rules=$work/root/etc/udev/rules.d/70-kbcompanion.rules
# Which nodes the rules give the user is judged by udev_rules_test; here: config.xml's ids and
# its hexadecimal interface (0xb) in the kernel's decimal numbering, for the USB keyboard and
# the emulator alike.
grep -q '^SUBSYSTEM=="hidraw", DEVPATH=="/devices/\*:\*\.11/0003:ABC1:0002\.\*/hidraw/hidraw\*", TAG+="uaccess"$' "$rules" ||
    fail "USB keyboard rule"
grep -q 'DEVPATH=="/devices/virtual/misc/uhid/0003:ABC1:0002\.\*/hidraw/hidraw\*", ENV{HID_PHYS}=="\*/input11", TAG+="uaccess"$' "$rules" ||
    fail "emulator rule"
[ "$(grep -c 'TAG+="uaccess"' "$rules")" = 2 ] || fail "another rule gives access"
unit=$work/root/etc/systemd/system/kbcompanion-vhidflt.service
grep -q '^ExecStart=/usr/local/libexec/kbcompanion/vhidflt --foreground --vid abc1 --pid 0002 --user alice$' "$unit" || fail "capture unit"
grep -q '^ExecStart=/usr/local/libexec/kbcompanion/vhidev' "$work/root/etc/systemd/system/kbcompanion-vhidev.service" || fail "device unit"
[ "$(cat "$work/root/etc/modules-load.d/kbcompanion.conf")" = "$(printf 'uhid\nuinput')" ] || fail "modules"
# Both services sandboxed: systemd rates them "OK" (exposure below 5.0) or better.
if command -v systemd-analyze >/dev/null; then
    for service in vhidev vhidflt; do
        file=$work/root/etc/systemd/system/kbcompanion-$service.service
        systemd-analyze security --offline=true --threshold=49 "$file" >"$work/analyze.log" 2>&1 \
            || { cat "$work/analyze.log"; fail "$service: exposure above OK"; }
        systemd-analyze verify --man=no "$file" >"$work/verify.log" 2>&1 || true
        if grep -q 'Unknown key\|Failed to parse\|Invalid' "$work/verify.log"; then cat "$work/verify.log"; fail "$service unit"; fi
    done
fi
[ -x "$work/root/usr/local/libexec/kbcompanion/vhidflt" ] || fail "daemon copy"
# No user to name: the daemons serve the user at the keyboard's seat.
"$source_dir/scripts/install-system" --app "$app" --root "$work/root" >/dev/null
grep -q '^ExecStart=/usr/local/libexec/kbcompanion/vhidflt --foreground --vid abc1 --pid 0002$' "$unit" || fail "capture unit without --user"
grep -q '^ExecStart=/usr/local/libexec/kbcompanion/vhidev --foreground$' "$work/root/etc/systemd/system/kbcompanion-vhidev.service" ||
    fail "device unit without --user"
[ -z "$(find "$work/root" -name '*.tmp')" ] || fail "temporary files left"

# Refusals: root as the user, a name that breaks the unit, no keyboard in config.xml.
if "$source_dir/scripts/install-system" --app "$app" --user root --root "$work/root" 2>/dev/null; then fail "accepted root as the desktop user"; fi
if "$source_dir/scripts/install-system" --app "$app" --user 'a b|c' --root "$work/root" 2>/dev/null; then fail "accepted a user name that breaks the unit"; fi
sed -i 's/<usb [^>]*>//' "$app/config.xml"
if "$source_dir/scripts/install-system" --app "$app" --user alice --root "$work/root" 2>/dev/null; then fail "accepted a config without keyboard"; fi

"$source_dir/scripts/uninstall-system" --root "$work/root" >/dev/null
left=$(find "$work/root" -type f)
[ -z "$left" ] || fail "left behind: $left"
echo "install-system test passed"
