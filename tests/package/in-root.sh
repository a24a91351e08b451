#!/bin/sh
# Runs inside the throw-away root: install, use as a fresh ordinary user would, remove, purge.
set -eu
deb=$1
program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# udevadm stands in for udevd here (there is none in the root): it notes how the maintainer
# scripts call it.
mkdir -p /tmp/fakebin /run/udev
printf '#!/bin/sh\necho "$*" >>/tmp/udevadm.log\n' >/tmp/fakebin/udevadm
chmod 755 /tmp/fakebin/udevadm
PATH=/tmp/fakebin:$PATH
export PATH

dpkg -i "$deb" >/tmp/dpkg-install.log 2>&1 || { cat /tmp/dpkg-install.log >&2; fail "dpkg -i"; }
grep -qx 'trigger --subsystem-match=hidraw --action=change' /tmp/udevadm.log || fail "installation did not apply the udev rule"
[ -f /etc/default/kbcompanion ] || fail "no /etc/default/kbcompanion"
for unit in kbcompanion-vhidev.service kbcompanion-vhidflt.service; do
    [ -L "/etc/systemd/system/multi-user.target.wants/$unit" ] || fail "$unit is not enabled"
done

# An ordinary user (nobody) with a fresh home, as a desktop user starts it.
user=65534
# A command word, not a function, so that a program started in the background is the one killed.
as_user="setpriv --reuid $user --regid $user --clear-groups"
home=/tmp/home-fresh
mkdir -p "$home" /tmp/elsewhere
chown "$user:$user" "$home"
cd /tmp/elsewhere
unset XDG_CONFIG_HOME
export XDG_RUNTIME_DIR=/tmp/xdg-runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
chown "$user:$user" "$XDG_RUNTIME_DIR"

if [ "$program" = yes ]; then
    # --help and --version answer and end without a display, and touch nothing: neither the
    # user's nor root's home, nor the daemons' folder.
    for who in user root; do
        for option in --help --version; do
            blank=/tmp/blank-$who
            rm -rf "$blank" && mkdir -p "$blank"
            [ "$who" = user ] && chown "$user:$user" "$blank"
            run=
            [ "$who" = user ] && run=$as_user
            status=0
            # shellcheck disable=SC2086
            $run env -u DISPLAY -u WAYLAND_DISPLAY HOME="$blank" kbcompanion "$option" \
                >/tmp/option.out 2>/tmp/option.err || status=$?
            [ "$status" -eq 0 ] || { cat /tmp/option.err >&2; fail "kbcompanion $option as $who: exit $status"; }
            grep -q kbcompanion /tmp/option.out || fail "kbcompanion $option as $who printed no answer"
            [ ! -s /tmp/option.err ] || { cat /tmp/option.err >&2; fail "kbcompanion $option as $who wrote to stderr"; }
            [ -z "$(ls -A "$blank")" ] || { ls -AR "$blank" >&2; fail "kbcompanion $option as $who wrote into its home"; }
            [ ! -e /run/kbcompanion ] || fail "kbcompanion $option as $who started the daemons' folder"
        done
    done

    Xvfb :87 -screen 0 1280x800x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X87 ] && break; sleep 0.1; done
    # Started as the menu entry starts it: a plain start (no keyboard here, so it says so in the
    # window) prints nothing; a start with the simulated keyboard prints only the simulation's lines.
    entry=$(sed -n 's/^Exec=//p' /usr/share/applications/kbcompanion.desktop)
    [ "$entry" = kbcompanion ] || fail "menu entry command: $entry"
    for mode in plain simulate; do
        extra=
        [ "$mode" = simulate ] && extra=--simulate
        # shellcheck disable=SC2086
        $as_user env HOME="$home" DISPLAY=:87 $entry $extra >/tmp/program-$mode.out 2>/tmp/program-$mode.err &
        app=$!
        for _ in $(seq 100); do [ -f "$home/.config/kbcompanion/config.xml" ] && break; sleep 0.1; done
        sleep 2
        alive=yes
        kill -0 "$app" 2>/dev/null || alive=no
        kill "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
        [ "$alive" = yes ] || { cat /tmp/program-$mode.out /tmp/program-$mode.err >&2; fail "the installed program ($mode) did not keep running"; }
        [ ! -s /tmp/program-$mode.err ] || { cat /tmp/program-$mode.err >&2; fail "a $mode start wrote to stderr"; }
        if [ "$mode" = plain ]; then
            [ ! -s /tmp/program-plain.out ] || { cat /tmp/program-plain.out >&2; fail "a plain start wrote to stdout"; }
        else
            head -n 1 /tmp/program-simulate.out | grep -q '^kbcompanion: simulated keyboard' ||
                { cat /tmp/program-simulate.out >&2; fail "a simulated start did not say so first"; }
        fi
    done
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    cmp -s "$home/.config/kbcompanion/config.xml" /usr/share/kbcompanion/config.xml ||
        fail "the program's settings are not in ~/.config/kbcompanion"
    [ "$(stat -c %u "$home/.config/kbcompanion/config.xml")" = "$user" ] || fail "the settings are not the user's"
    [ ! -e /usr/bin/config.xml ] || fail "settings written beside /usr/bin/kbcompanion"
    [ ! -e "$home/.config/autostart/kbcompanion.desktop" ] || fail "a start turned on the start at login"
fi

# shellcheck disable=SC2086
$as_user env HOME="$home" kbctl --simulate doctor >/tmp/doctor.out 2>&1 || true
grep -q "^settings folder: OK, $home/.config/kbcompanion (per user" /tmp/doctor.out ||
    { cat /tmp/doctor.out >&2; fail "doctor: settings folder"; }
grep -q '^udev rules: OK, /lib/udev/rules.d/70-kbcompanion.rules installed' /tmp/doctor.out ||
    { cat /tmp/doctor.out >&2; fail "doctor: the packaged udev rules"; }
grep -q '^keyboard: OK' /tmp/doctor.out || { cat /tmp/doctor.out >&2; fail "doctor: simulated keyboard"; }
cmp -s "$home/.config/kbcompanion/config.xml" /usr/share/kbcompanion/config.xml || fail "kbctl did not seed config.xml"

: >/tmp/udevadm.log
dpkg -r kbcompanion >/tmp/dpkg-remove.log 2>&1 || { cat /tmp/dpkg-remove.log >&2; fail "dpkg -r"; }
# Nodes the rule gave to the seat's user are judged again without it.
grep -qx 'trigger --subsystem-match=hidraw --action=change' /tmp/udevadm.log || fail "removal did not re-trigger udev"
[ ! -e /usr/bin/kbctl ] || fail "kbctl left after removal"
[ -f /etc/default/kbcompanion ] || fail "the conffile went before purge"
dpkg -P kbcompanion >/tmp/dpkg-purge.log 2>&1 || { cat /tmp/dpkg-purge.log >&2; fail "dpkg -P"; }
[ ! -e /etc/default/kbcompanion ] || fail "the conffile stayed after purge"
rm -rf "$home" /tmp/elsewhere
