#!/bin/sh
# Builds the Debian package and checks it the way a distribution would: lintian without errors
# or unhardened binaries, a valid desktop entry and AppStream file; then installs it into a
# throw-away root (an overlay over this machine's own root, in a private mount namespace), uses
# the installed program as an ordinary user with a fresh HOME (--help and --version, a plain and a
# simulated start, kbctl doctor), removes and purges the package, and checks that nothing it
# brought is left. Exit status 77 (skipped) without root or overlays.
set -eu
build=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "needs root for the throw-away root"
for tool in cpack lintian desktop-file-validate appstreamcli dpkg-deb unshare Xvfb; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (scripts/install-deps)"
done

unshare -m -n true 2>/dev/null || skip "no private mount and network namespaces here"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/kbcompanion_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no kbcompanion_VERSION_amd64.deb"

lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian errors"; }
# Every binary is built hardened: lintian names none without it.
! grep -E ': hardening-no-' "$work/lintian.log" >&2 || fail "binaries without hardening"
dpkg-deb -x "$deb" "$work/x"
desktop-file-validate "$work/x/usr/share/applications/kbcompanion.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$work"/x/usr/share/metainfo/*.metainfo.xml >"$work/as.log" 2>&1 ||
    { cat "$work/as.log" >&2; fail "AppStream metadata"; }
for size in 48x48 128x128 256x256; do
    [ -s "$work/x/usr/share/icons/hicolor/$size/apps/kbcompanion.png" ] || fail "icon $size"
done
for path in usr/bin/kbctl usr/libexec/kbcompanion/vhidev usr/libexec/kbcompanion/vhidflt \
    usr/libexec/kbcompanion/devcon usr/share/kbcompanion/config.xml usr/share/kbcompanion/uires \
    lib/udev/rules.d/70-kbcompanion.rules lib/systemd/system/kbcompanion-vhidflt.service \
    usr/lib/modules-load.d/kbcompanion.conf usr/share/icons/hicolor/scalable/apps/kbcompanion.svg \
    usr/share/man/man1/kbctl.1.gz usr/share/man/man1/kbcompanion.1.gz; do
    [ -e "$work/x/$path" ] || fail "$path is not in the package"
done
program=no
[ -x "$work/x/usr/bin/kbcompanion" ] && program=yes

cp "$deb" "$work/kbcompanion.deb"
cp "$(dirname "$0")/in-root.sh" "$work/in-root.sh"
unshare -m -n sh -eu -c '
    work=$1
    mount -t tmpfs tmpfs "$work/ov" 2>/dev/null || { mkdir -p "$work/ov" && mount -t tmpfs tmpfs "$work/ov"; }
    mkdir -p "$work/ov/upper" "$work/ov/w" "$work/ov/root"
    mount -t overlay overlay -o "lowerdir=/,upperdir=$work/ov/upper,workdir=$work/ov/w" "$work/ov/root" ||
        { echo "SKIP: no overlay mounts here"; exit 77; }
    root=$work/ov/root
    mount --rbind /proc "$root/proc"; mount --rbind /sys "$root/sys"; mount --rbind /dev "$root/dev"
    mount -t tmpfs tmpfs "$root/tmp"; mount -t tmpfs tmpfs "$root/run"
    cp "$work/kbcompanion.deb" "$work/in-root.sh" "$root/tmp/"
    chroot "$root" sh /tmp/in-root.sh /tmp/kbcompanion.deb "$2"
    # What the package left in the root: every entry the overlay holds, except the package
    # database, logs and the scratch folders.
    cd "$work/ov/upper"
    find . -mindepth 1 \( -path ./var/lib/dpkg -o -path ./var/log -o -path ./var/cache -o -path ./tmp \
        -o -path ./run -o -path ./root -o -path ./proc -o -path ./sys -o -path ./dev \) -prune -o -print |
    while read -r entry; do
        # A folder copied up only because something inside changed is not new.
        if [ -d "$entry" ] && [ ! -L "$entry" ] && [ -d "/$entry" ]; then continue; fi
        # Caches other packages rebuild from their triggers: fine once they no longer name us.
        case "$entry" in
            ./usr/share/icons/hicolor/icon-theme.cache|./usr/share/applications/mimeinfo.cache)
                grep -q kbcompanion "$entry" || continue ;;
        esac
        echo "left: ${entry#./}"
    done > "$work/left"
' sh "$work" "$program" || { status=$?; [ "$status" -eq 77 ] && skip "no overlay mounts"; fail "in the throw-away root"; }
[ ! -s "$work/left" ] || { cat "$work/left" >&2; fail "removal and purge left files behind"; }
echo "package test passed"
