#!/usr/bin/python3
"""Turns the key-path benchmark's guest results into results.md and latency.png.

    report.py OUTDIR RUNDIR...

Each RUNDIR holds one guest run's files (PATH.latency, PATH.throughput, PATH.cpu, PATH.idle,
PATH.failed, ours.macro, guest.nproc)."""
import datetime
import os
import platform
import sys

PATHS = [
    ("baseline", "kernel alone (evdev of the keyboard)"),
    ("ours-passthrough", "ours, passthrough (vhidflt's uinput clone)"),
    ("ours-remap", "ours, remap A to B (vhidflt, channel, engine, vhidev; key path driver)"),
    ("ours-program", "ours, remap A to B through kbcompanion"),
    ("interception", "interception-tools passthrough"),
    ("interception-map", "interception-tools with a mapping stage (caps2esc, which passes A on)"),
    ("input-remapper", "input-remapper A to B"),
]


def read_numbers(path):
    try:
        with open(path) as f:
            return [int(line) for line in f if line.strip()]
    except OSError:
        return None


def read_text(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError:
        return None


def pct(values, p):
    s = sorted(values)
    if not s:
        return None
    k = min(len(s) - 1, max(0, int(round(p / 100.0 * (len(s) - 1)))))
    return s[k]


def fmt_us(v):
    return "–" if v is None else f"{v / 1000:.3f}"


def ratio(a, b):
    return "–" if a is None or not b else f"{a / b:.2f}"


def kv_lines(text):
    out = {}
    for line in (text or "").splitlines():
        parts = line.split()
        if len(parts) >= 2:
            out[parts[0]] = parts[1:]
    return out


def run_section(run):
    lines = []
    nproc = read_text(os.path.join(run, "guest.nproc")) or "?"
    lines.append(f"### Guest with {nproc} virtual processor(s)\n")
    lat = {}
    for key, _ in PATHS:
        vals = read_numbers(os.path.join(run, key + ".latency"))
        lat[key] = vals if vals else None
    stats = {k: (pct(v, 50), pct(v, 99), max(v)) if v else None for k, v in lat.items()}
    base = stats.get("baseline")
    icpt = stats.get("interception")

    lines.append("Latency of one key press, ms (write to uhid → event stamped on the output node):\n")
    lines.append("| path | keys | lost | p50 | p99 | max | p50 / kernel | p99 / kernel | p50 / interception | p99 / interception |")
    lines.append("|---|---|---|---|---|---|---|---|---|---|")
    for key, label in PATHS:
        failed = read_text(os.path.join(run, key + ".failed"))
        s = stats.get(key)
        if not s:
            lines.append(f"| {label} | – | – | – | – | – | – | – | – | – |" +
                         (f"\n|  | *{failed}* |" if failed else ""))
            continue
        lost = read_text(os.path.join(run, key + ".latency-lost")) or "0"
        lines.append(
            f"| {label} | {len(lat[key])} | {lost} | {fmt_us(s[0])} | {fmt_us(s[1])} | {fmt_us(s[2])} | "
            f"{ratio(s[0], base and base[0])} | {ratio(s[1], base and base[1])} | "
            f"{ratio(s[0], icpt and icpt[0])} | {ratio(s[1], icpt and icpt[1])} |")
    for key, label in PATHS:
        failed = read_text(os.path.join(run, key + ".failed"))
        if failed and not stats.get(key):
            lines.append(f"\n{label}: {failed}")
    # Both are three processes and two hops: capture, the mapping, the re-emitting device.
    mapped = stats.get("interception-map")
    for key, who in (("ours-program", "through kbcompanion"), ("ours-remap", "through the key path driver")):
        ours = stats.get(key)
        if ours and mapped:
            lines.append(f"\nOur remap {who} against interception-tools with a mapping stage (three processes "
                         f"and two hops each): {ratio(ours[0], mapped[0])} times at p50, "
                         f"{ratio(ours[1], mapped[1])} times at p99.")

    lines.append("\nThroughput (key events written at a steady rate), CPU time of each process per 1000 events, ms:\n")
    lines.append("| path | sent | received | lost | reordered | CPU per 1000 events |")
    lines.append("|---|---|---|---|---|---|")
    for key, label in PATHS:
        tp = kv_lines(read_text(os.path.join(run, key + ".throughput")))
        if not tp:
            continue
        sent = int(tp.get("sent", ["0"])[0])
        cpu = kv_lines(read_text(os.path.join(run, key + ".cpu")))
        cpu_text = ", ".join(f"{name} {int(v[0]) / 1e6 / max(sent, 1) * 1000:.2f}" for name, v in cpu.items()) or "–"
        lines.append(f"| {label} | {sent} | {tp.get('received', ['?'])[0]} | {tp.get('lost', ['?'])[0]} | "
                     f"{tp.get('reordered', ['?'])[0]} | {cpu_text} |")

    lines.append("\nIdle (keyboard present, nothing typed): wake-ups per second (context switches of every thread), resident memory:\n")
    lines.append("| path | process | wake-ups/s | RSS (MB) |")
    lines.append("|---|---|---|---|")
    seconds = read_text(os.path.join(run, "idle.seconds"))
    seconds = float(seconds) if seconds else 30.0
    for key, label in PATHS:
        idle = kv_lines(read_text(os.path.join(run, key + ".idle")))
        for name, v in idle.items():
            rss = f"{int(v[1]) / 1024:.1f}" if len(v) > 1 and v[1].isdigit() else "?"
            lines.append(f"| {label} | {name} | {int(v[0]) / seconds:.2f} | {rss} |")

    times = read_text(os.path.join(run, "ours-remap.latency.times"))
    engine = read_numbers(os.path.join(run, "ours-remap.engine"))
    if times and engine:
        pairs = [tuple(int(x) for x in line.split()) for line in times.splitlines() if line.strip()]
        n = min(len(pairs), len(engine))
        before = [engine[i] - pairs[i][0] for i in range(n)]
        after = [pairs[i][1] - engine[i] for i in range(n)]
        if n and min(before) >= 0 and min(after) >= 0:
            lines.append(f"\nOur remap split at the key action engine ({n} keys), ms: from the write to uhid to the "
                         f"engine's listener (kernel, vhidflt, socket, the channel's monitor thread) p50 {fmt_us(pct(before, 50))}, "
                         f"p99 {fmt_us(pct(before, 99))}; from the engine to the virtual keyboard's event "
                         f"(VHidev's write, hidraw, vhidev, uhid) p50 {fmt_us(pct(after, 50))}, p99 {fmt_us(pct(after, 99))}.")

    for name, who in (("ours.macro", "key path driver"), ("ours-program.macro", "kbcompanion")):
        gaps = read_numbers(os.path.join(run, name))
        if gaps:
            dev = [abs(g - 10000) for g in gaps]
            lines.append(f"\nMacro playback ({who}, mode 2, {len(gaps) + 1} steps of 10 ms): deviation of each gap "
                         f"from 10 ms: p50 {fmt_us(pct(dev, 50))} ms, p99 {fmt_us(pct(dev, 99))} ms, "
                         f"max {fmt_us(max(dev))} ms (gaps {fmt_us(min(gaps))} to {fmt_us(max(gaps))} ms).")
    sleeps = read_numbers(os.path.join(run, "guest.sleeps"))
    if sleeps:
        dev = [abs(g - 10000) for g in sleeps]
        lines.append(f"The guest's own timer for comparison ({len(sleeps)} sleeps of 10 ms in one process): deviation "
                     f"p50 {fmt_us(pct(dev, 50))} ms, p99 {fmt_us(pct(dev, 99))} ms, max {fmt_us(max(dev))} ms.")
    return "\n".join(lines) + "\n", lat, nproc


def plot(out, runs):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        return False
    fig, axes = plt.subplots(1, len(runs), figsize=(6 * len(runs), 4.5), squeeze=False)
    for ax, (nproc, lat) in zip(axes[0], runs):
        for key, label in PATHS:
            vals = lat.get(key)
            if not vals:
                continue
            s = sorted(v / 1000 for v in vals)
            ax.plot(s, [i / (len(s) - 1 or 1) for i in range(len(s))], label=label)
        ax.set_xscale("log")
        ax.set_xlabel("latency, ms (log)")
        ax.set_ylabel("fraction of keys at or below")
        ax.set_title(f"{nproc} virtual processor(s)")
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(fontsize=7, loc="best")
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    return True


def main():
    outdir, rundirs = sys.argv[1], sys.argv[2:]
    sections, plotted = [], []
    for run in rundirs:
        text, lat, nproc = run_section(run)
        sections.append(text)
        plotted.append((nproc, lat))
    png = os.path.join(outdir, "latency.png")
    has_plot = plot(png, plotted)
    head = [
        "# Key path side by side, real kernel under emulation\n",
        f"Run {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')} on {platform.node()} "
        f"({platform.machine()}, {os.cpu_count()} host processors), guest: Debian's kernel under qemu (TCG).\n",
        "Absolute times are inflated by software emulation; the ratios are what carry over.\n",
    ]
    if has_plot:
        head.append("![latency distributions](latency.png)\n")
    with open(os.path.join(outdir, "results.md"), "w") as f:
        f.write("\n".join(head) + "\n" + "\n".join(sections))
    print(open(os.path.join(outdir, "results.md")).read())


if __name__ == "__main__":
    main()
