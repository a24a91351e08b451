#!/bin/sh
# Runs inside the throw-away root: install, use as a fresh user would, remove, purge.
set -eu
deb=$1
program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

dpkg -i "$deb" >/tmp/dpkg-install.log 2>&1 || { cat /tmp/dpkg-install.log >&2; fail "dpkg -i"; }
[ -f /etc/default/kbcompanion ] || fail "no /etc/default/kbcompanion"
for unit in kbcompanion-vhidev.service kbcompanion-vhidflt.service; do
    [ -L "/etc/systemd/system/multi-user.target.wants/$unit" ] || fail "$unit is not enabled"
done

home=/tmp/home-fresh
mkdir -p "$home" /tmp/elsewhere
cd /tmp/elsewhere
unset XDG_CONFIG_HOME
export XDG_RUNTIME_DIR=/tmp/xdg-runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

if [ "$program" = yes ]; then
    Xvfb :87 -screen 0 1280x800x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X87 ] && break; sleep 0.1; done
    # Started as the menu entry starts it (plus the simulated keyboard).
    entry=$(sed -n 's/^Exec=//p' /usr/share/applications/kbcompanion.desktop)
    [ "$entry" = kbcompanion ] || fail "menu entry command: $entry"
    # shellcheck disable=SC2086
    HOME=$home DISPLAY=:87 $entry --simulate >/tmp/program.log 2>&1 &
    app=$!
    for _ in $(seq 100); do [ -f "$home/.config/kbcompanion/config.xml" ] && break; sleep 0.1; done
    sleep 2
    alive=yes
    kill -0 "$app" 2>/dev/null || alive=no
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    [ "$alive" = yes ] || { cat /tmp/program.log >&2; fail "the installed program did not keep running"; }
    cmp -s "$home/.config/kbcompanion/config.xml" /usr/share/kbcompanion/config.xml ||
        fail "the program's settings are not in ~/.config/kbcompanion"
    [ ! -e /usr/bin/config.xml ] || fail "settings written beside /usr/bin/kbcompanion"
    [ ! -e "$home/.config/autostart/kbcompanion.desktop" ] || fail "the first start turned on the start at login"
fi

HOME=$home kbctl --simulate doctor >/tmp/doctor.out 2>&1 || true
grep -q "^settings folder: OK, $home/.config/kbcompanion (per user" /tmp/doctor.out ||
    { cat /tmp/doctor.out >&2; fail "doctor: settings folder"; }
grep -q '^udev rules: OK, /lib/udev/rules.d/70-kbcompanion.rules installed' /tmp/doctor.out ||
    { cat /tmp/doctor.out >&2; fail "doctor: the packaged udev rules"; }
grep -q '^keyboard: OK' /tmp/doctor.out || { cat /tmp/doctor.out >&2; fail "doctor: simulated keyboard"; }
cmp -s "$home/.config/kbcompanion/config.xml" /usr/share/kbcompanion/config.xml || fail "kbctl did not seed config.xml"

dpkg -r kbcompanion >/tmp/dpkg-remove.log 2>&1 || { cat /tmp/dpkg-remove.log >&2; fail "dpkg -r"; }
[ ! -e /usr/bin/kbctl ] || fail "kbctl left after removal"
[ -f /etc/default/kbcompanion ] || fail "the conffile went before purge"
dpkg -P kbcompanion >/tmp/dpkg-purge.log 2>&1 || { cat /tmp/dpkg-purge.log >&2; fail "dpkg -P"; }
[ ! -e /etc/default/kbcompanion ] || fail "the conffile stayed after purge"
rm -rf "$home" /tmp/elsewhere
