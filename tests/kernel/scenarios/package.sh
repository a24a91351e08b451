# The package as a user meets it. The .deb this build makes (the runner builds it) is installed
# with dpkg into an overlay of the guest's root, with the emulated keyboard plugged in, udevd
# running and an ordinary user (nobody) holding the active session on seat0. From that root
# run the installed programs only: the daemons as their installed units start them, the user's
# kbctl and kbcompanion. The postinst's udev trigger gives the user the keyboard's command
# interface (and nothing else); the user's key dialog records A and B through the installed
# capture daemon and assigns them to F1 in ~/.config/kbcompanion/record.xml; the installed
# program then plays them when F1 is typed. No file in /etc is written but by dpkg.
. "$KT_RESULTS/../guest.env"
case ${KT_DEB_WHY:-} in skip:*) skip "${KT_DEB_WHY#skip: }" ;; esac
[ -n "${KT_DEB:-}" ] && [ -f "$KT_DEB" ] || fail "no .deb to install: ${KT_DEB_WHY:-the runner built none}"
need "$KT_DRIVER/kbdemu" "$KT_TOOLS/kt-record" "$KT_TOOLS/kt-evdev"
udevd=/lib/systemd/systemd-udevd
[ -x "$udevd" ] || fail "$udevd is missing (scripts/install-deps installs udev)"

user=65534 # nobody
home=/home/kt-user
pkg=/tmp/kt-package
root=$pkg/root
# $in_root CMD...: CMD as root in the installed root. The guest's scenarios already run in a
# chroot, where udevadm ignores requests unless told otherwise; on a machine the postinst's
# calls of it are not in one. $as_user CMD...: as the user there, with the home and runtime
# folders a login would give. (Commands, not functions: spawn's pid is then the program's own.)
in_root="chroot $root env SYSTEMD_IGNORE_CHROOT=1"
as_user="chroot $root setpriv --reuid $user --regid $user --clear-groups env HOME=$home XDG_RUNTIME_DIR=/run/user/$user"
package_cleanup() {
    kt_cleanup
    umount -R "$root" 2>/dev/null || umount -R -l "$root" 2>/dev/null
    return 0
}
trap package_cleanup EXIT

step "an overlay of the guest's root (changes on tmpfs), with /proc, /sys, /dev, /run shared"
modprobe -d "$KT_KTREE" overlay || fail "modprobe overlay"
mkdir -p "$pkg/upper" "$pkg/work" "$root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$pkg/upper,workdir=$pkg/work" "$root" \
    || fail "cannot mount an overlay of the root"
for d in proc sys dev run; do mount --bind "/$d" "$root/$d" || fail "cannot bind /$d"; done
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp" || fail "no tmpfs on the root's /tmp"
# The build's test tools and the source's resources (kt-record reads them) stay in reach.
for p in "$KT_SOURCE" "$KT_BUILD"; do
    mkdir -p "$root$p" && mount --bind "$p" "$root$p" || fail "cannot bind $p"
done
cp "$KT_DEB" "$root/tmp/kbcompanion.deb"
# man-db's trigger rebuilds the whole manual index: minutes under emulation, and nothing this
# test looks at. Removing this file is man-db's own switch for it.
rm -f "$root/var/lib/man-db/auto-update"

step "logind's state: the user's session c1 is the active one on seat0"
logind_session c1 "$user" seat0 0
seat_activate c1 "$user"
mkdir -p -m 0700 "$root$home" "/run/user/$user"
chown "$user:$user" "$root$home" "/run/user/$user"

step "udevd runs; the keyboard is plugged in"
spawn udevd $in_root "$udevd"
wait_until "$KT_WAIT" test -S /run/udev/control || fail "udevd did not start"
kbdemu_start
wait_until "$KT_WAIT" has_nodes event 0x1209 0x0001 2 || fail "the keyboard has no evdev nodes"
kbd_nodes=$(event_nodes 0x1209 0x0001)
command_node=/dev/$(hidraw_of_interface 0x1209 0x0001 1)
typing_node=/dev/$(hidraw_of_interface 0x1209 0x0001 0)
[ -c "$command_node" ] && [ -c "$typing_node" ] || fail "no hidraw node for interface 0 or 1"
$in_root udevadm settle --timeout="$KT_WAIT"
user_opens() { $as_user sh -c 'exec 3<>"$0"' "$1" 2>/dev/null; }
user_opens "$command_node" && fail "the user could open $command_node before the package was installed"

step "dpkg -i the package"
$in_root dpkg -i /tmp/kbcompanion.deb >"$KT_RESULTS/dpkg.log" 2>&1 || { cat "$KT_RESULTS/dpkg.log"; fail "dpkg -i failed"; }
$in_root udevadm settle --timeout="$KT_WAIT"

step "the installed rule gave the user the command interface ($command_node), and only that"
wait_until "$KT_WAIT" user_opens "$command_node" \
    || { ls -l "$command_node"; getfacl "$command_node" 2>&1; fail "the user cannot open the command interface"; }
user_opens "$typing_node" && fail "the user can open the typing interface $typing_node"

step "the daemons, as the installed units start them"
# unit_command UNIT: its ExecStart with the environment file it names, as systemd expands it.
unit_command() {
    _uc_unit=$root/lib/systemd/system/$1
    [ -f "$_uc_unit" ] || fail "$1 is not installed"
    _uc_env=$(sed -n 's/^EnvironmentFile=-\{0,1\}//p' "$_uc_unit")
    _uc_exec=$(sed -n 's/^ExecStart=//p' "$_uc_unit")
    [ -n "$_uc_exec" ] || fail "$1 has no ExecStart"
    $in_root sh -c 'set -a; [ -z "$1" ] || [ ! -f "$1" ] || . "$1"; set +a; eval "echo $0"' "$_uc_exec" "$_uc_env"
}
vhidev_command=$(unit_command kbcompanion-vhidev.service)
vhidflt_command=$(unit_command kbcompanion-vhidflt.service)
step "  $vhidev_command"
step "  $vhidflt_command"
# RuntimeDirectory=kbcompanion, RuntimeDirectoryMode=0755: what systemd makes before starting them.
mkdir -p -m 0755 /run/kbcompanion
# shellcheck disable=SC2086
spawn vhidev chroot "$root" $vhidev_command
# shellcheck disable=SC2086
spawn vhidflt chroot "$root" $vhidflt_command
wait_log vhidflt 'listening on' "$KT_WAIT"
wait_until "$KT_WAIT" has_nodes event 0xdeed 0xfeed 2 || fail "no virtual device"
for d in vhidflt vhidev; do
    log_has "$d" 'serving root and the user of the active session on seat0' || fail "$d does not follow the seat"
done

step "the user's kbctl: the keyboard answers, doctor finds nothing wrong"
$as_user kbctl version >"$KT_RESULTS/kbctl-version.log" 2>&1 || { cat "$KT_RESULTS/kbctl-version.log"; fail "kbctl version failed"; }
grep -qx 'Firmware: v1.2' "$KT_RESULTS/kbctl-version.log" || { cat "$KT_RESULTS/kbctl-version.log"; fail "wrong firmware version"; }
$as_user kbctl doctor >"$KT_RESULTS/doctor.log" 2>&1 || { cat "$KT_RESULTS/doctor.log"; fail "kbctl doctor found a fault"; }

step "the program's first start makes the user's settings folder"
spawn program $as_user env KBCOMPANION_STARTUP_TRACE=1 kbcompanion
wait_log program '^startup: message-loop$' "$KT_WAIT"
settings=$root$home/.config/kbcompanion
wait_until "$KT_WAIT" test -f "$settings/config.xml" || fail "no config.xml in ~/.config/kbcompanion"
stop "$program_pid"

step "the user's key dialog records A and B and assigns them to F1"
spawn recorder $as_user "$KT_TOOLS/kt-record" 4 "$home/.config/kbcompanion/record.xml"
wait_log recorder '^ready$' "$KT_WAIT"
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed while recording"
kbd tap 7:4
kbd tap 7:5
wait_log recorder '^assigned to F1$' "$KT_WAIT"
[ "$(stat -c %u "$settings/record.xml")" = "$user" ] || fail "record.xml is not the user's"

step "the installed program, started again, plays A and B when F1 is typed"
spawn virtual "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log virtual '^ready$' "$KT_WAIT"
spawn program2 $as_user kbcompanion
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the program did not grab the keyboard"
sleep 1
f1_plays_a_b
stop "$program2_pid"

step "nothing in /etc but what dpkg put there, unchanged"
$in_root dpkg --verify kbcompanion >"$KT_RESULTS/verify.log" 2>&1 || { cat "$KT_RESULTS/verify.log"; fail "dpkg --verify"; }
[ ! -s "$KT_RESULTS/verify.log" ] || { cat "$KT_RESULTS/verify.log"; fail "installed files changed"; }
(cd "$pkg/upper" && find etc ! -type d) | sort >"$KT_RESULTS/etc-written.log"
$in_root dpkg -L kbcompanion | sed 's,^/,,' | sort >/tmp/owned
while read -r f; do
    case $f in
        etc/systemd/system/multi-user.target.wants/kbcompanion-*.service) ;; # deb-systemd-helper enable
        *) grep -qx "$f" /tmp/owned || fail "/$f was written, not by dpkg" ;;
    esac
done <"$KT_RESULTS/etc-written.log"
pass
