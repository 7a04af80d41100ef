#!/usr/bin/env python3
"""AskVar, dialog --inputbox and whiptail --inputbox in the same 80 x 25 tmux terminal,
side by side: start-up to the first frame, bytes for the first frame and for one typed
character (overtype), idle CPU and wake-ups, peak memory and Esc latency. The tmux,
recording and /proc helpers are the menu benchmark's. See README.md."""
import os, shutil, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "menu"))
import bench as mb  # noqa: E402

ASKVAR = sys.argv[1] if len(sys.argv) > 1 else "build/bin/askvar"
mb.IDLE_SECONDS = float(os.environ.get("IDLE_SECONDS", "10"))
COMMANDS = {
    "askvar": [ASKVAR, "20", "8", "Your name:", "NAME", "30"],
    "dialog": ["dialog", "--inputbox", "Your name:", "8", "40"],
    "whiptail": ["whiptail", "--inputbox", "Your name:", "8", "40"],
}


def run_once(name, argv):
    result = mb.run_once(name + "-f", argv, measure_only_frame=True)
    # The rest on a run of its own, as the menu benchmark does it, with a typed character
    # in place of the Down move.
    out = mb.recorded_pane(name, 60)
    rec = mb.Recorder(out)
    started = time.monotonic()
    mb.tmux("respawn-pane", "-k", "-t", name,
            f"env TERM=xterm-256color LANG=C.UTF-8 bash --norc --noprofile -c "
            f"{mb.q(['exec ' + mb.q(argv) + ' >/dev/null 2>&1'])}")
    rec.burst(started)
    pid = int(mb.tmux("display", "-p", "-t", name, "#{pane_pid}").strip())

    since = time.monotonic()
    mb.tmux("send-keys", "-t", name, "-l", "a")
    _, result["char_bytes"] = rec.burst(since)

    c0, w0 = mb.cpu_ns(pid), mb.wakeups(pid)
    time.sleep(mb.IDLE_SECONDS)
    c1, w1 = mb.cpu_ns(pid), mb.wakeups(pid)
    result["idle_cpu_pct"] = (c1 - c0) / (mb.IDLE_SECONDS * 1e9) * 100
    result["wakeups_per_s"] = (w1 - w0) / mb.IDLE_SECONDS
    result["peak_kib"] = mb.status_field(pid, "VmHWM")

    # Timed from the moment tmux has taken the key (send-keys returns once the server has
    # handled it): starting the tmux client alone takes tens of milliseconds on a busy
    # machine, which no program can help.
    sent = time.monotonic()
    mb.tmux("send-keys", "-t", name, "Escape")
    since = time.monotonic()
    result["send_ms"] = (since - sent) * 1000
    while os.path.exists(f"/proc/{pid}") and time.monotonic() - since < 5:
        try:
            if mb.proc(pid, "stat").split()[2] == "Z":
                break
        except OSError:
            break
        time.sleep(0.0002)
    result["esc_ms"] = (time.monotonic() - since) * 1000
    mb.tmux("kill-session", "-t", name, check=False)
    return result


def main():
    mb.tmux("new-session", "-d", "-s", "keep", "sleep 600")
    mb.tmux("set-option", "-g", "status", "off")
    try:
        floor = mb.cat_floor()
        rows = {}
        for name, argv in COMMANDS.items():
            rows[name] = run_once(name, argv)
            rows[name]["startup_ms"], rows[name]["first_bytes"] = mb.median_startup(name, argv)
    finally:
        mb.tmux("kill-server", check=False)
        shutil.rmtree(mb.WORK, ignore_errors=True)
    fmt = lambda v, f: "-" if v is None else f.format(v)
    print(f"80 x 25 tmux, one input box; tmux's own share (cat of a frame): "
          f"{fmt(floor, '{:.1f}')} ms (start-up: median of STARTUP_RUNS runs)\n")
    print(f"{'':30}" + "".join(f"{n:>12}" for n in rows))
    lines = [
        ("first frame after exec ms", "startup_ms", "{:.1f}"),
        ("first frame bytes", "first_bytes", "{:d}"),
        ("one typed character bytes", "char_bytes", "{:d}"),
        (f"idle CPU % ({mb.IDLE_SECONDS:g} s)", "idle_cpu_pct", "{:.3f}"),
        ("idle wake-ups per s", "wakeups_per_s", "{:.1f}"),
        ("peak memory MiB", "peak_mib", "{:.2f}"),
        ("Esc to exit ms", "esc_ms", "{:.1f}"),
        ("  (tmux send-keys itself ms)", "send_ms", "{:.1f}"),
    ]
    for r in rows.values():
        r["peak_mib"] = r["peak_kib"] / 1024
    for label, key, f in lines:
        print(f"{label:30}" + "".join(f"{fmt(r.get(key), f):>12}" for r in rows.values()))


if __name__ == "__main__":
    main()
