#!/usr/bin/env python3
"""Pelmora, dialog --menu and whiptail --menu on the same ten-item menu in an 80 x 25 tmux
terminal, side by side: start-up to the first frame, bytes for the first frame and for one
Down move, idle CPU and wake-ups, peak memory, Esc latency and keys typed ahead of the
first frame. See README.md."""
import os, shutil, subprocess, sys, tempfile, time

PELMORA = sys.argv[1] if len(sys.argv) > 1 else "build/bin/pelmora"
IDLE_SECONDS = float(os.environ.get("IDLE_SECONDS", "10"))
SOCK = f"pelmora-bench-{os.getpid()}"
WORK = tempfile.mkdtemp(prefix="pelmora-bench-")
# The tmux server's socket and the programs' runtime folder (their last-screen records) in
# the bench's own folder, which goes at the end: the runs leave nothing behind and find
# nothing of earlier ones.
os.environ["TMUX_TMPDIR"] = WORK
os.environ["XDG_RUNTIME_DIR"] = WORK
ITEMS = [f"Item {i}" for i in range(1, 11)]
# The descriptions the bytes are compared on: the terminal's own, tmux's, the Linux
# console's and a VT220's, each inside the same tmux pane.
TERMS = os.environ.get("TERMS", "xterm-256color tmux-256color screen linux vt220").split()
# Pelmora's palettes on xterm-256color: the terminal's own sixteen, the PC's colours from
# the 256-colour table, and the PC's colours exactly (direct colour).
PALETTES = [("terminal's own", "PELMORA_PALETTE=terminal"), ("PC, 256 colours", ""),
            ("PC, direct colour", "COLORTERM=truecolor")]


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", SOCK, "-f", "/dev/null", *args], check=check,
                          capture_output=True, text=True).stdout


def commands():
    pel = [PELMORA, "20", "5", "Pick one", *ITEMS]
    tagged = [x for i, t in enumerate(ITEMS, 1) for x in (str(i), t)]
    return {
        "pelmora": pel,
        "dialog": ["dialog", "--menu", "Pick one", "18", "40", "10", *tagged],
        "whiptail": ["whiptail", "--menu", "Pick one", "18", "40", "10", *tagged],
    }


def q(words):
    return " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)


class Recorder:
    """Follows the bytes tmux receives from the pane (pipe-pane into a file)."""

    def __init__(self, path):
        self.path, self.pos, self.chunks = path, 0, []

    def poll(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.pos)
                data = f.read()
        except FileNotFoundError:
            return
        if data:
            self.pos += len(data)
            self.chunks.append((time.monotonic(), len(data)))

    def burst(self, since, quiet=0.25, limit=5.0):
        """The burst of output after since: (time of its last byte, bytes)."""
        first = len(self.chunks)
        end = time.monotonic() + limit
        last = None
        while time.monotonic() < end:
            self.poll()
            new = [c for c in self.chunks[first:] if c[0] >= since]
            if new:
                last = new[-1][0]
                if time.monotonic() - last > quiet:
                    break
            time.sleep(0.0005)
        new = [c for c in self.chunks[first:] if c[0] >= since]
        return (last, sum(n for _, n in new)) if new else (None, 0)


def proc(pid, name):
    with open(f"/proc/{pid}/{name}") as f:
        return f.read()


def status_field(pid, key):
    for line in proc(pid, "status").splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def cpu_ns(pid):
    return int(proc(pid, "schedstat").split()[0])


def wakeups(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        for line in proc(f"{pid}/task/{tid}", "status").splitlines():
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def median_startup(name, argv, runs=int(os.environ.get("STARTUP_RUNS", "7"))):
    """Start-up and first-frame bytes, the median of several runs: single runs vary."""
    got = [run_once(f"{name}-s{i}", argv, measure_only_frame=True) for i in range(runs)]
    times = sorted(g["startup_ms"] for g in got if g["startup_ms"] is not None)
    return (times[len(times) // 2] if times else None), got[-1]["first_bytes"]


def cat_floor():
    """What showing a recorded frame costs tmux alone: cat of a file, exec to last byte."""
    frame = os.path.join(WORK, "frame")
    with open(frame, "w") as f:
        f.write("\x1b[2J" + "".join(f"\x1b[{y};10H" + "\u2550" * 40 for y in range(1, 20)))
    return median_startup("cat", ["cat", frame])[0]


def recorded_pane(name, hold):
    """Opens an 80 x 25 session name holding `sleep hold`, its pane's output recorded to a
    file of the work folder; returns the recording's path."""
    out = os.path.join(WORK, name + ".out")
    tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", name, f"sleep {hold}")
    tmux("set-option", "-g", "status", "off")
    tmux("resize-window", "-t", name, "-x", "80", "-y", "25", check=False)
    tmux("pipe-pane", "-t", name, "-o", f"cat > {out}")
    return out


def pane_until_shown(name, inner, marker, limit, env="TERM=xterm-256color LANG=C.UTF-8"):
    """Runs the shell line inner in a fresh 80 x 25 pane recorded to a file, and waits (up
    to limit s) until marker reaches the terminal. Returns the ms from the line's start
    until then (None when it never came) and the recording's path."""
    out = recorded_pane(name, 600)
    t0file = os.path.join(WORK, name + ".t0")
    line = f"printf %s $EPOCHREALTIME > {t0file}; {inner}"
    started, wall_start = time.monotonic(), time.time()
    tmux("respawn-pane", "-k", "-t", name, f"env {env} bash --norc --noprofile -c {q([line])}")
    shown = None
    while time.monotonic() - started < limit:
        try:
            with open(out, "rb") as f:
                if marker in f.read():
                    shown = time.monotonic()
                    break
        except FileNotFoundError:
            pass
        time.sleep(0.0005)
    ms = None
    try:
        with open(t0file) as f:
            ms = (shown - started - (float(f.read()) - wall_start)) * 1000 if shown else None
    except (OSError, ValueError):
        pass
    return ms, out, started


def run_once(name, argv, measure_only_frame=False, term="xterm-256color", bytes_only=False,
             env=""):
    out = recorded_pane(name, 60)
    t0file = os.path.join(WORK, name + ".t0")
    rec = Recorder(out)
    # bash notes the time just before exec: start-up is counted from the exec on.
    inner = f"printf %s $EPOCHREALTIME > {t0file}; exec {q(argv)} 2>/dev/null"
    started = time.monotonic()
    wall_start = time.time()
    tmux("respawn-pane", "-k", "-t", name,
         f"env TERM={term} LANG=C.UTF-8 {env} bash --norc --noprofile -c {q([inner])}")
    last, first_bytes = rec.burst(started)
    result = {}
    try:
        with open(t0file) as f:
            t0 = float(f.read())
        result["startup_ms"] = (last - started - (t0 - wall_start)) * 1000 if last else None
    except (OSError, ValueError):
        result["startup_ms"] = None
    result["first_bytes"] = first_bytes
    if measure_only_frame:
        tmux("kill-session", "-t", name, check=False)
        return result
    pid = int(tmux("display", "-p", "-t", name, "#{pane_pid}").strip())

    since = time.monotonic()
    tmux("send-keys", "-t", name, "Down")
    _, result["down_bytes"] = rec.burst(since)
    if bytes_only:
        tmux("kill-session", "-t", name, check=False)
        return result

    c0, w0 = cpu_ns(pid), wakeups(pid)
    time.sleep(IDLE_SECONDS)
    c1, w1 = cpu_ns(pid), wakeups(pid)
    result["idle_cpu_pct"] = (c1 - c0) / (IDLE_SECONDS * 1e9) * 100
    result["wakeups_per_s"] = (w1 - w0) / IDLE_SECONDS
    result["peak_kib"] = status_field(pid, "VmHWM")

    since = time.monotonic()
    tmux("send-keys", "-t", name, "Escape")
    while os.path.exists(f"/proc/{pid}") and time.monotonic() - since < 5:
        try:
            if proc(pid, "stat").split()[2] == "Z":
                break
        except OSError:
            break
        time.sleep(0.0002)
    result["esc_ms"] = (time.monotonic() - since) * 1000
    tmux("kill-session", "-t", name, check=False)
    return result


def typed_ahead(name, argv):
    """Down and Enter typed while the program has not started yet: is item 2 chosen?"""
    res = os.path.join(WORK, name + ".res")
    inner = f"sleep 0.6; {q(argv)} 2>{res}.err; echo $? > {res}"
    tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", name + "-ta",
         f"env TERM=xterm-256color LANG=C.UTF-8 bash --norc --noprofile -c {q([inner])}")
    time.sleep(0.15)
    tmux("send-keys", "-t", name + "-ta", "Down", "Enter")
    deadline = time.time() + 3
    while time.time() < deadline and not os.path.exists(res):
        time.sleep(0.02)
    if not os.path.exists(res):
        tmux("send-keys", "-t", name + "-ta", "Escape")
        time.sleep(1.5)
    tmux("kill-session", "-t", name + "-ta", check=False)
    try:
        code = open(res).read().strip()
        err = open(res + ".err").read().strip()
    except OSError:
        return "lost"
    chosen = code == "2" if name == "pelmora" else (code == "0" and err.endswith("2"))
    return "kept" if chosen else "lost"


def main():
    if subprocess.run(["which", "dialog", "whiptail"], capture_output=True).returncode != 0:
        subprocess.run(["apt-get", "install", "-y", "-qq", "dialog", "whiptail"], check=False)
    tmux("new-session", "-d", "-s", "keep", "sleep 600")
    try:
        floor = cat_floor()
        rows = {}
        for name, argv in commands().items():
            rows[name] = run_once(name, argv)
            rows[name]["startup_ms"], rows[name]["first_bytes"] = median_startup(name, argv)
            rows[name]["typed_ahead"] = typed_ahead(name, argv)
        by_term = {t: {n: run_once(f"{n}-{t}", argv, term=t, bytes_only=True)
                       for n, argv in commands().items()} for t in TERMS}
        by_palette = {label: run_once(f"palette-{i}", commands()["pelmora"], bytes_only=True,
                                      env=env)
                      for i, (label, env) in enumerate(PALETTES)}
    finally:
        tmux("kill-server", check=False)
        shutil.rmtree(WORK, ignore_errors=True)
    fmt = lambda v, f: "-" if v is None else f.format(v)
    print(f"80 x 25 tmux, ten items; tmux's own share (cat of a frame): {fmt(floor, '{:.1f}')} ms"
          " (start-up: median of STARTUP_RUNS runs)\n")
    print(f"{'':26}" + "".join(f"{n:>12}" for n in rows))
    lines = [
        ("first frame after exec ms", "startup_ms", "{:.1f}"),
        ("  minus the cat floor ms", None, "{:.1f}"),
        ("first frame bytes", "first_bytes", "{:d}"),
        ("one Down move bytes", "down_bytes", "{:d}"),
        (f"idle CPU % ({IDLE_SECONDS:g} s)", "idle_cpu_pct", "{:.3f}"),
        ("idle wake-ups per s", "wakeups_per_s", "{:.1f}"),
        ("peak memory MiB", "peak_kib", None),
        ("Esc to exit ms", "esc_ms", "{:.1f}"),
        ("keys typed ahead", "typed_ahead", "{}"),
    ]
    for label, key, f in lines:
        cells = []
        for r in rows.values():
            if key is None:
                v = None if r["startup_ms"] is None or floor is None else r["startup_ms"] - floor
                cells.append(fmt(v, f))
            elif key == "peak_kib":
                cells.append(f"{r[key] / 1024:.2f}")
            else:
                cells.append(fmt(r.get(key), f))
        print(f"{label:26}" + "".join(f"{c:>12}" for c in cells))
    names = list(commands())
    print("\nBytes by the terminal's description (TERM inside the same tmux pane; TERMS):\n")
    print(f"{'':26}" + "".join(f"{n:>12}" for n in names) + "".join(f"{'Down ' + n:>16}" for n in names))
    for t, got in by_term.items():
        print(f"{t:26}" + "".join(f"{got[n]['first_bytes']:>12d}" for n in names)
              + "".join(f"{got[n].get('down_bytes', 0):>16d}" for n in names))
    print("\nPelmora's bytes by palette (TERM=xterm-256color; goal: first frame within 1.3x of"
          " the terminal's own):\n")
    print(f"{'':26}{'first frame':>12}{'ratio':>8}{'Down':>8}")
    base = by_palette[PALETTES[0][0]]["first_bytes"]
    for label, got in by_palette.items():
        ratio = got["first_bytes"] / base if base else 0
        print(f"{label:26}{got['first_bytes']:>12d}{ratio:>8.2f}{got.get('down_bytes', 0):>8d}")


if __name__ == "__main__":
    main()
