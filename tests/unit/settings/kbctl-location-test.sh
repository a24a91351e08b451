#!/bin/sh
# kbctl installed the way a package installs it (bin/ apart from share/kbcompanion/) keeps the
# settings per user, seeded from the installed config.xml, and doctor names that folder; two
# users get two folders; a user's own config.xml is never replaced.
set -eu
kbctl=$1
resources=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/out" >&2 2>/dev/null || true; exit 1; }

mkdir -p "$work/usr/bin" "$work/usr/share/kbcompanion/uires" "$work/ann" "$work/bob"
cp "$kbctl" "$work/usr/bin/kbctl"
cp "$resources/config.xml" "$work/usr/share/kbcompanion/config.xml"
unset XDG_CONFIG_HOME

cd "$work"
# doctor only looks: it names the folder the program will make, and makes nothing (run by root
# with a user's HOME it once left root-owned folders there).
HOME="$work/ann" "$work/usr/bin/kbctl" --simulate --sysfs "$work/sys" --dev "$work/dev" doctor >"$work/out" 2>&1 || true
grep -q "^settings folder: OK, $work/ann/.config/kbcompanion (per user: the program is installed; created at the program's first start)\$" "$work/out" ||
    fail "doctor does not name the per-user folder"
[ ! -e "$work/ann/.config" ] || fail "doctor created $work/ann/.config"
HOME="$work/ann" "$work/usr/bin/kbctl" --simulate version >"$work/out" 2>&1 || fail "version as ann"
cmp -s "$work/ann/.config/kbcompanion/config.xml" "$resources/config.xml" || fail "config.xml not seeded"
HOME="$work/ann" "$work/usr/bin/kbctl" --simulate --sysfs "$work/sys" --dev "$work/dev" doctor >"$work/out" 2>&1 || true
grep -q "^settings folder: OK, $work/ann/.config/kbcompanion (per user: the program is installed)\$" "$work/out" ||
    fail "doctor does not name the existing per-user folder"

# Root with a user's HOME (sudo keeps it): the folders and files it makes are the user's.
if [ "$(id -u)" = 0 ]; then
    mkdir -p "$work/dora"
    chown 54321:54321 "$work/dora"
    HOME="$work/dora" "$work/usr/bin/kbctl" --simulate version >"$work/out" 2>&1 || fail "version as root in dora's home"
    for made in .config .config/kbcompanion .config/kbcompanion/config.xml; do
        [ "$(stat -c %u "$work/dora/$made")" = 54321 ] || fail "root left $made root's: $(stat -c %U "$work/dora/$made")"
    done
fi

# Without any home: said, and nothing is written beside the executable instead.
env -u HOME "$work/usr/bin/kbctl" --simulate effect 1 >"$work/out" 2>"$work/err" || true
[ -z "$(find "$work/usr/bin" -name '*.xml')" ] || fail "settings written beside the executable without a home"
[ ! -e "$work/usr/bin/config.xml" ] || fail "settings written beside the installed executable"

# Another user: another folder. A user's own file stays as it is.
echo '<root><local language="cn"/></root>' >"$work/bob-config.xml"
mkdir -p "$work/bob/.config/kbcompanion"
cp "$work/bob-config.xml" "$work/bob/.config/kbcompanion/config.xml"
HOME="$work/bob" "$work/usr/bin/kbctl" settings "$work/bob/.config/kbcompanion" >"$work/out" 2>&1 ||
    fail "kbctl settings in bob's folder"
HOME="$work/bob" "$work/usr/bin/kbctl" --simulate doctor >"$work/out" 2>&1 || true
grep -q "^settings folder: OK, $work/bob/.config/kbcompanion " "$work/out" || fail "bob's folder"
cmp -s "$work/bob/.config/kbcompanion/config.xml" "$work/bob-config.xml" || fail "bob's config.xml was replaced"

# A copy from before an upgrade that changed the keyboard: doctor says how to take the
# installed keyboard's ids (and does not touch the file itself).
mkdir -p "$work/dave/.config/kbcompanion"
sed 's/pid="[0-9A-Fa-f]*"/pid="00ff"/' "$resources/config.xml" >"$work/dave/.config/kbcompanion/config.xml"
cp "$work/dave/.config/kbcompanion/config.xml" "$work/dave-config.xml"
HOME="$work/dave" "$work/usr/bin/kbctl" --simulate doctor >"$work/out" 2>&1 || true
grep -q "^settings folder: $work/dave/.config/kbcompanion .*names the keyboard 1209:00ff.*names 1209:0001.*copy the <usb \.\.\./> line of $work/usr/share/kbcompanion/config.xml" "$work/out" ||
    fail "doctor does not point at the installed keyboard's ids"
cmp -s "$work/dave/.config/kbcompanion/config.xml" "$work/dave-config.xml" || fail "dave's config.xml was changed"

# Without the installed config.xml: a clear message, and the doctor line says what failed.
rm "$work/usr/share/kbcompanion/config.xml"
HOME="$work/carl" "$work/usr/bin/kbctl" --simulate version >"$work/out" 2>"$work/err" || true
grep -q "cannot be copied" "$work/err" || fail "no message about the missing seed: $(cat "$work/err")"
HOME="$work/erin" "$work/usr/bin/kbctl" --simulate doctor >"$work/out" 2>"$work/err" || true
grep -q "^settings folder: .*cannot be copied" "$work/out" || fail "doctor hides the missing seed"
echo "kbctl location test passed"
