# The packaged udev rule against a real USB keyboard of two HID interfaces: the kernel's own
# USB gadget support (dummy_hcd, configfs, usb_f_hid) presents 1209:0001 with a typing
# interface (0, a boot keyboard) and a command interface (1, the vendor collection with report
# 7); the real usbhid enumerates it under a real USB path. `udevadm test` applies the rules
# the package installs (from the build's staged copy) to each hidraw node: only the command
# interface is tagged for the seat's user. The emulator's two uhid devices likewise: only the
# one whose HID_PHYS ends in /input1.
need "$KT_DRIVER/kbdemu"
rules=$KT_BUILD/packaging/staged/70-kbcompanion.rules
[ -f "$rules" ] || fail "$rules is missing (configure the build first)"
command -v udevadm >/dev/null || fail "udevadm is missing (scripts/install-deps installs udev)"
command -v perl >/dev/null || fail "perl is missing"

step "the gadget modules"
for m in configfs libcomposite dummy_hcd usb_f_hid usbhid; do
    modprobe -d "$KT_KTREE" "$m" || fail "modprobe $m"
done
mountpoint -q /sys/kernel/config || mount -t configfs none /sys/kernel/config || fail "cannot mount configfs"

step "a USB keyboard of two HID interfaces on the dummy host controller"
g=/sys/kernel/config/usb_gadget/kb
hex() { perl -e 'print pack("H*", $ARGV[0])' "$1"; }
mkdir "$g" || fail "no gadget"
echo 0x1209 >"$g/idVendor"
echo 0x0001 >"$g/idProduct"
mkdir "$g/strings/0x409" "$g/configs/c.1"
echo "kbcompanion test keyboard" >"$g/strings/0x409/product"
mkdir "$g/functions/hid.typing" "$g/functions/hid.command"
echo 1 >"$g/functions/hid.typing/protocol"
echo 1 >"$g/functions/hid.typing/subclass"
echo 8 >"$g/functions/hid.typing/report_length"
hex 05010906a101050719e029e71500250175019508810295017508810395057501050819012905910295017503910395067508150025650507190029658100c0 \
    >"$g/functions/hid.typing/report_desc"
echo 0 >"$g/functions/hid.command/protocol"
echo 0 >"$g/functions/hid.command/subclass"
echo 8 >"$g/functions/hid.command/report_length"
hex 0600ff0901a101850715002600ff750895070901b10209019102c0 >"$g/functions/hid.command/report_desc"
# Interfaces are numbered in the order the functions join the configuration.
ln -s "$g/functions/hid.typing" "$g/configs/c.1/"
ln -s "$g/functions/hid.command" "$g/configs/c.1/"
udc=$(ls /sys/class/udc | head -n 1)
[ -n "$udc" ] || fail "no dummy UDC"
echo "$udc" >"$g/UDC" || fail "cannot bind the gadget to $udc"
two_usb_nodes() { [ "$(for _h in /sys/class/hidraw/hidraw*; do readlink -f "$_h"; done | grep -c '/usb[0-9]*/.*/0003:1209:0001\.')" -eq 2 ]; }
wait_until "$KT_WAIT" two_usb_nodes || fail "usbhid did not enumerate both interfaces"
for h in /sys/class/hidraw/hidraw*; do step "$(basename "$h"): $(readlink -f "$h")"; done

step "the packaged rule, applied by udevadm test"
mkdir -p /run/udev/rules.d
cp "$rules" /run/udev/rules.d/70-kbcompanion.rules
tagged() { # NAME NODE: the rules tag NODE uaccess (udevadm's output in udevadm-NAME.log)
    udevadm test --action=add "/sys/class/hidraw/$2" >"$KT_RESULTS/udevadm-$1.log" 2>&1
    grep -Eq '^(CURRENT_)?TAGS=.*:uaccess:' "$KT_RESULTS/udevadm-$1.log"
}
typing=
command=
for h in /sys/class/hidraw/hidraw*; do
    path=$(readlink -f "$h")
    case "$path" in
        */usb*:1.0/0003:1209:0001.*) typing=$(basename "$h") ;;
        */usb*:1.1/0003:1209:0001.*) command=$(basename "$h") ;;
    esac
done
[ -n "$typing" ] && [ -n "$command" ] || fail "no node for interface 0 or 1"
tagged usb-command "$command" || { tail -30 "$KT_RESULTS/udevadm-usb-command.log"; fail "the command interface ($command) is not the user's"; }
tagged usb-typing "$typing" && fail "the typing interface ($typing) is the user's"

step "the emulator's two interfaces: only its command interface (HID_PHYS .../input1) is the user's"
echo "" >"$g/UDC" # the USB keyboard goes: its HID_PHYS ends in /inputN too
no_usb_nodes() { ! for _h in /sys/class/hidraw/hidraw*; do readlink -f "$_h"; done | grep -q '/usb[0-9]*/'; }
wait_until "$KT_WAIT" no_usb_nodes || fail "the USB keyboard did not go"
kbdemu_start
emu1=$(hidraw_of_interface 0x1209 0x0001 1)
emu0=$(hidraw_of_interface 0x1209 0x0001 0)
[ -n "$emu1" ] && [ -n "$emu0" ] || fail "no emulator nodes"
tagged emulator-command "$emu1" || { tail -30 "$KT_RESULTS/udevadm-emulator-command.log"; fail "the emulator's command interface ($emu1) is not the user's"; }
tagged emulator-typing "$emu0" && fail "the emulator's typing interface ($emu0) is the user's"

pass
