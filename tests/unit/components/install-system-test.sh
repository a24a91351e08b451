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
sed 's/<usb vid="[^"]*" pid="[^"]*"/<usb vid="AbC1" pid="2"/' "$source_dir/resources/config.xml" > "$app/config.xml"
for p in vhidev vhidflt; do printf '#!/bin/sh\n' > "$app/driver/$arch/$p"; chmod +x "$app/driver/$arch/$p"; done

fail() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/scripts/install-system" --app "$app" --user alice --root "$work/root" >/dev/null
rules=$work/root/etc/udev/rules.d/70-kbcompanion.rules
grep -q 'ATTRS{idVendor}=="abc1", ATTRS{idProduct}=="0002", TAG+="uaccess"' "$rules" || fail "keyboard rule"
grep -q 'KERNELS=="\*:ABC1:0002\.\*", TAG+="uaccess"' "$rules" || fail "keyboard rule by HID name"
grep -q 'KERNELS=="\*:DEED:FEED\.\*", TAG+="uaccess"' "$rules" || fail "virtual device rule"
unit=$work/root/etc/systemd/system/kbcompanion-vhidflt.service
grep -q '^ExecStart=/usr/local/libexec/kbcompanion/vhidflt --foreground --vid abc1 --pid 0002 --user alice$' "$unit" || fail "capture unit"
grep -q '^ExecStart=/usr/local/libexec/kbcompanion/vhidev' "$work/root/etc/systemd/system/kbcompanion-vhidev.service" || fail "device unit"
[ "$(cat "$work/root/etc/modules-load.d/kbcompanion.conf")" = "$(printf 'uhid\nuinput')" ] || fail "modules"
[ -x "$work/root/usr/local/libexec/kbcompanion/vhidflt" ] || fail "daemon copy"
[ -z "$(find "$work/root" -name '*.tmp')" ] || fail "temporary files left"

# Refusals: no user, no keyboard in config.xml.
if "$source_dir/scripts/install-system" --app "$app" --user root --root "$work/root" 2>/dev/null; then fail "accepted root as the desktop user"; fi
if "$source_dir/scripts/install-system" --app "$app" --user 'a b|c' --root "$work/root" 2>/dev/null; then fail "accepted a user name that breaks the unit"; fi
sed -i 's/<usb [^>]*>//' "$app/config.xml"
if "$source_dir/scripts/install-system" --app "$app" --user alice --root "$work/root" 2>/dev/null; then fail "accepted a config without keyboard"; fi

"$source_dir/scripts/uninstall-system" --root "$work/root" >/dev/null
left=$(find "$work/root" -type f)
[ -z "$left" ] || fail "left behind: $left"
echo "install-system test passed"
