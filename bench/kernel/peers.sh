# The key-path benchmark, run in the real-kernel guest by scripts/bench (sourced after the
# kernel tests' lib.sh). One keyboard (kb-bench, through uhid) types through each path in turn:
# the kernel alone, interception-tools (alone and with a mapping stage), input-remapper, and ours
# (passthrough, remap through a small driver of the program's key path, and remap through
# kbcompanion itself). Each figure lands in $KT_RESULTS as "PATH.KIND" files that
# bench/kernel/report.py reads.
B="$KT_BUILD/bench"
need "$B/kb-bench" "$B/kb-bench-remap" "$KT_DRIVER/vhidev" "$KT_DRIVER/vhidflt"

# Sizes: scripts/bench hands them in through guest.env; without them, the short form.
KEYS=300 SPACING_MS=4 TP_RATE=1000 TP_SECONDS=2 IDLE_SECONDS=5 MACRO_STEPS=50
. "$KT_RESULTS/../guest.env"
KEYS=${KB_BENCH_KEYS:-$KEYS} TP_SECONDS=${KB_BENCH_TP_SECONDS:-$TP_SECONDS}
IDLE_SECONDS=${KB_BENCH_IDLE_SECONDS:-$IDLE_SECONDS}
R=$KT_RESULTS
VID=1209 PID=0002
step "sizes: $KEYS keys, $TP_RATE events/s for $TP_SECONDS s, $IDLE_SECONDS s idle, $(nproc) processors"
nproc >"$R/guest.nproc"
echo "$IDLE_SECONDS" >"$R/idle.seconds"

# --- the keyboard and its commands ------------------------------------------------------------
mkfifo /tmp/kb-bench.in
spawn bench sh -c "exec '$B/kb-bench' --vid $VID --pid $PID --console-off </tmp/kb-bench.in"
exec 8>/tmp/kb-bench.in
wait_log bench '^ready ' "$KT_WAIT" || fail "the bench keyboard did not start"
kbd_node=$(sed -n 's/^ready //p' "$KT_RESULTS/bench.log")

# bench COMMAND...: runs one kb-bench command and waits for its answer (long ones take minutes).
bench() {
    _b_before=$(grep -Ec '^(done|error)' "$KT_RESULTS/bench.log")
    echo "$*" >&8
    _b_n=0
    while [ "$(grep -Ec '^(done|error)' "$KT_RESULTS/bench.log")" -le "$_b_before" ]; do
        sleep 0.2
        _b_n=$((_b_n + 1))
        [ "$_b_n" -lt 3000 ] || fail "kb-bench did not answer: $*"
    done
    _b_answer=$(grep -E '^(done|error)' "$KT_RESULTS/bench.log" | tail -n 1)
    echo "   $_b_answer"
    case $_b_answer in error*) return 1 ;; esac
}

# Process figures: context switches of every thread, run time (ns), resident memory (kB).
# thread_switches PID: one "TID COUNT" line for each thread of PID.
thread_switches() {
    for _t in /proc/$1/task/*; do
        awk -v tid="${_t##*/}" '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print tid, s + 0 }' \
            "$_t/status" 2>/dev/null || true
    done
}
# switches_since PID FILE: the switches of PID's threads since FILE (thread_switches' lines). A
# thread that ended meanwhile is left out: subtracting its count from the others' once made
# wake-ups negative.
switches_since() {
    thread_switches "$1" | awk 'FILENAME == ARGV[1] { before[$1] = $2; next } { s += $2 - before[$1] } END { print s + 0 }' "$2" -
}
runtime_ns() {
    _s=0
    for _t in /proc/$1/task/*/schedstat; do
        read -r _r _rest <"$_t" 2>/dev/null || continue
        _s=$((_s + _r))
    done
    echo "$_s"
}
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }

# measure PATH SEL USAGE KEYCODE THROUGHPUT_KEYS "NAME:PID ...": latency, throughput with the
# CPU time of each process per 1000 events, then idle wake-ups and memory.
measure() {
    _m_path=$1 _m_sel=$2 _m_usage=$3 _m_code=$4 _m_keys=$5 _m_procs=$6
    step "$_m_path: latency of $KEYS keys"
    bench latency "$_m_sel" "$KEYS" "$_m_usage" "$_m_code" "$SPACING_MS" "$R/$_m_path.latency" ||
        { echo "$_b_answer" >"$R/$_m_path.failed"; return 0; }
    echo "$_b_answer" | sed -n 's/.*lost=\([0-9]*\).*/\1/p' >"$R/$_m_path.latency-lost"

    step "$_m_path: $TP_RATE events/s for $TP_SECONDS s"
    : >"$R/$_m_path.cpu"
    for _p in $_m_procs; do eval "_cpu_${_p%%:*}=$(runtime_ns "${_p#*:}")"; done
    bench throughput "$_m_sel" "$TP_RATE" "$TP_SECONDS" "$_m_keys" "$R/$_m_path.throughput" || return 0
    for _p in $_m_procs; do
        eval "_before=\$_cpu_${_p%%:*}"
        echo "${_p%%:*} $(( $(runtime_ns "${_p#*:}") - _before ))" >>"$R/$_m_path.cpu"
    done

    step "$_m_path: idle for $IDLE_SECONDS s"
    : >"$R/$_m_path.idle"
    for _p in $_m_procs; do thread_switches "${_p#*:}" >"$R/$_m_path.switches-${_p%%:*}"; done
    sleep "$IDLE_SECONDS"
    for _p in $_m_procs; do
        echo "${_p%%:*} $(switches_since "${_p#*:}" "$R/$_m_path.switches-${_p%%:*}") $(rss_kb "${_p#*:}")" >>"$R/$_m_path.idle"
        rm -f "$R/$_m_path.switches-${_p%%:*}"
    done
}

# --- the kernel alone -------------------------------------------------------------------------
measure baseline "hid:$VID:$PID" 4 30 "4:30,5:48" ""

# --- interception-tools: grab and re-emit, then with a mapping stage -------------------------
# intercept PATH STAGE...: interception -g NODE | STAGE... | uinput -d NODE, measured with the CPU
# time of each process. Each stage is the name of a program that reads and writes the events.
intercept() {
    _i_path=$1; shift
    _i_pipe="interception -g '$kbd_node' |"
    for _i_s in "$@"; do _i_pipe="$_i_pipe $_i_s |"; done
    spawn intercept sh -c "$_i_pipe uinput -d '$kbd_node'"
    wait_until "$KT_WAIT" pidof uinput >/dev/null || true
    _i_procs=""
    for _i_s in interception "$@" uinput; do _i_procs="$_i_procs $_i_s:$(pidof "$_i_s")"; done
    sleep 1
    measure "$_i_path" "virt:$VID:$PID" 4 30 "4:30,5:48" "$_i_procs"
    for _i_p in $_i_procs; do stop "${_i_p#*:}"; done
    stop "$intercept_pid"
    wait_until "$KT_WAIT" none_grabbed "$kbd_node" || true
}
if command -v interception >/dev/null && command -v uinput >/dev/null; then
    intercept interception
    # A remap as a person builds it with these tools: caps2esc maps Caps Lock and Escape and
    # hands every other key on, so the A and B the bench types cross it unchanged (a tapped Caps
    # Lock is only written once it is released, which a press latency cannot measure).
    if command -v caps2esc >/dev/null; then
        intercept interception-map caps2esc
    else
        echo "caps2esc is not installed on the host (scripts/bench installs it)" >"$R/interception-map.failed"
    fi
else
    echo "interception-tools are not installed on the host (scripts/bench installs them)" >"$R/interception.failed"
    cp "$R/interception.failed" "$R/interception-map.failed"
fi

# --- input-remapper: A to B -------------------------------------------------------------------
case " ${KB_BENCH_SKIP:-} " in
*" input-remapper "*) echo "left out of the short form" >"$R/input-remapper.failed" ;;
*) . "$KT_SCENARIO_DIR/input-remapper.sh" ;;
esac

# --- ours: passthrough and remap through the program's key path ------------------------------
step "ours: vhidev, vhidflt and the key path driver"
cat >/tmp/record.xml <<XML
<?xml version="1.0"?>
<record code="70004" play="1" type="1" repeat="1" name="A" group="B">
	<item code="70005" state="1" delay="0" name="B" />
</record>
<record code="7000b" play="1" type="1" repeat="1" name="H" group="I">
	<item code="7000c" state="1" delay="0" name="I" />
</record>
XML
{
    echo '<record code="70006" play="2" type="0" repeat="1" name="C" group="macro">'
    i=0
    while [ "$i" -lt "$MACRO_STEPS" ]; do
        echo "	<item code=\"70007\" state=\"$(( (i + 1) % 2 ))\" delay=\"10\" name=\"D\" />"
        i=$((i + 1))
    done
    echo '</record>'
} >>/tmp/record.xml
mkdir -p /run/kbcompanion && chmod 0755 /run/kbcompanion
spawn vhidev "$KT_DRIVER/vhidev" --foreground
wait_until "$KT_WAIT" has_nodes event 0xdeed 0xfeed 2 || fail "no virtual device"
spawn vhidflt "$KT_DRIVER/vhidflt" --vid "$VID" --pid "$PID" --foreground
wait_until "$KT_WAIT" test -S /run/kbcompanion/vhidflt.sock || fail "no capture daemon"
spawn remap "$B/kb-bench-remap" /tmp/record.xml "$R/ours-remap.engine"
wait_log remap '^ready$' "$KT_WAIT"
log_has remap '^ready$' || fail "the key path driver did not reach the capture daemon"
wait_until "$KT_WAIT" grabbed "$kbd_node" || fail "vhidflt did not grab the keyboard"
procs="vhidflt:$vhidflt_pid vhidev:$vhidev_pid program:$remap_pid"
measure ours-passthrough "virt:$VID:$PID" 8 18 "8:18,9:33" "$procs"
measure ours-remap "hid:deed:feed" 4 48 "4:48,11:23" "$procs"

step "ours: macro of $MACRO_STEPS steps of 10 ms"
bench macro "hid:deed:feed" 6 "$MACRO_STEPS" 32 "$R/ours.macro" || true
step "the guest's own timer: $MACRO_STEPS sleeps of 10 ms"
bench sleeps "$MACRO_STEPS" 10 "$R/guest.sleeps" || true

stop "$remap_pid" # writes the engine's stamps

# --- ours through the real program ------------------------------------------------------------
. "$KT_SCENARIO_DIR/program.sh"

echo quit >&8
pass
