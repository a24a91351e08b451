# The seat's user, and only that user, with nothing configured: logind's state as sd-login
# reads it (seat and session files under /run/systemd; each process's session from its place in
# a cgroup2 hierarchy, user.slice/user-UID.slice/session-ID.scope) decides whom vhidflt and
# vhidev serve. The active user's processes outside any session (as the desktop's programs run)
# capture and inject; the same user from another, inactive session and another user are refused;
# switching the active session ends the first user's connections (the keyboard is let go) and
# lets the second in, and switching back lets the first in again.
need "$KT_DRIVER/vhidflt" "$KT_DRIVER/vhidev" "$KT_DRIVER/kbdemu" "$KT_TOOLS/kt-filter-client" \
    "$KT_TOOLS/kt-evdev" "$KT_TOOLS/kt-inject"

alice=65534 # nobody: the first user at the keyboard
bob=4242
cg=/sys/fs/cgroup
as_user() { _u=$1; shift; setpriv --reuid "$_u" --regid "$_u" --clear-groups "$@"; }
# in_session UID SESSION CMD...: CMD as UID inside SESSION's scope, as a login's processes are.
in_session() {
    _u=$1 _s=$2; shift 2
    sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$cg/user.slice/user-$_u.slice/session-$_s.scope" \
        setpriv --reuid "$_u" --regid "$_u" --clear-groups "$@"
}
step "logind's state: alice (c1, active) and bob (c2) on seat0, alice also in c3 (a remote login)"
logind_session c1 "$alice" seat0 0
logind_session c2 "$bob" seat0 0
logind_session c3 "$alice" - 1
seat_activate c1 "$alice"
mount -t cgroup2 none "$cg" || fail "cannot mount cgroup2"
for s in "$alice:c1" "$bob:c2" "$alice:c3"; do
    mkdir -p "$cg/user.slice/user-${s%%:*}.slice/session-${s#*:}.scope" || fail "no scope for $s"
done

step "kbdemu, vhidflt and vhidev with no user named"
kbdemu_start
wait_until "$KT_WAIT" has_nodes event 0x1209 0x0001 2 || fail "the keyboard has no evdev nodes"
sleep 1
kbd_nodes=$(event_nodes 0x1209 0x0001)
mkdir -p -m 0755 /run/kbcompanion
spawn vhidev "$KT_DRIVER/vhidev"
spawn vhidflt "$KT_DRIVER/vhidflt" --vid 1209 --pid 0001
wait_log vhidflt 'listening on' "$KT_WAIT"
wait_until "$KT_WAIT" has_nodes event 0xdeed 0xfeed 2 || fail "no virtual device"
log_has vhidflt 'serving root and the user of the active session on seat0' || fail "vhidflt does not follow the seat"
log_has vhidev 'serving root and the user of the active session on seat0' || fail "vhidev does not follow the seat"

step "alice's desktop program (no session of its own) captures A and injects"
spawn alice as_user "$alice" "$KT_TOOLS/kt-filter-client" 70004
wait_log alice '^ready$' "$KT_WAIT"
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed for alice"
kbd tap 7:4
wait_log alice '^event 07 0004 0$' "$KT_WAIT"
spawn virtual "$KT_TOOLS/kt-evdev" read $(event_nodes 0xdeed 0xfeed)
wait_log virtual '^ready$' "$KT_WAIT"
as_user "$alice" "$KT_TOOLS/kt-inject" find +7:5 -7:5 >"$KT_RESULTS/inject-alice.log" 2>&1 ||
    { cat "$KT_RESULTS/inject-alice.log"; fail "alice could not inject"; }
expect_keys virtual "$KT_WAIT" <<KEYS
48 1 0x70005
48 0 0x70005
KEYS

step "alice from her remote session, and bob, are refused for capture and injection"
mark virtual
spawn remote in_session "$alice" c3 "$KT_TOOLS/kt-filter-client" 70005
wait_log remote '^refused$' "$KT_WAIT"
spawn bobclient as_user "$bob" "$KT_TOOLS/kt-filter-client" 70005
wait_log bobclient '^refused$' "$KT_WAIT"
for who in remote bob; do
    if [ "$who" = remote ]; then
        in_session "$alice" c3 "$KT_TOOLS/kt-inject" find +7:6 -7:6 >"$KT_RESULTS/inject-$who.log" 2>&1 && fail "$who injected"
    else
        as_user "$bob" "$KT_TOOLS/kt-inject" find +7:6 -7:6 >"$KT_RESULTS/inject-$who.log" 2>&1 && fail "$who injected"
    fi
    # The device is found; the lease is refused, so nothing is written.
    grep -q '^sent +7:6 0$' "$KT_RESULTS/inject-$who.log" || { cat "$KT_RESULTS/inject-$who.log"; fail "$who: no refusal"; }
done
expect_no_keys virtual
kbd tap 7:4
wait_log alice '^event 07 0004 0$' "$KT_WAIT" # alice still holds the keyboard

step "bob's session becomes the active one: alice's connections end, the keyboard is let go, bob gets in"
seat_activate c2 "$bob"
wait_log vhidflt 'no longer the seat.s user' "$KT_WAIT"
wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed for alice"
spawn bob2 as_user "$bob" "$KT_TOOLS/kt-filter-client" 70005
wait_log bob2 '^ready$' "$KT_WAIT"
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed for bob"
mark virtual
as_user "$alice" "$KT_TOOLS/kt-inject" find +7:6 -7:6 >"$KT_RESULTS/inject-alice-away.log" 2>&1 && fail "alice injected while away"
expect_no_keys virtual

step "alice's session is active again: bob's connections end and alice's program gets in again"
seat_activate c1 "$alice"
wait_until "$KT_WAIT" none_grabbed $kbd_nodes || fail "the keyboard stayed grabbed for bob"
stop "$alice_pid"
spawn alice2 as_user "$alice" "$KT_TOOLS/kt-filter-client" 70004
wait_log alice2 '^ready$' "$KT_WAIT"
wait_until "$KT_WAIT" all_grabbed $kbd_nodes || fail "the keyboard was not grabbed for alice again"
kbd tap 7:4
wait_log alice2 '^event 07 0004 0$' "$KT_WAIT"
pass
