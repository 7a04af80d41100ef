#!/usr/bin/env python3
"""DirPick and dialog --fselect on the same folder of 100,000 files in an 80 x 25 tmux
terminal, side by side: the time until the window shows against the time of
`find DIR -maxdepth 1 -type f | sort > /dev/null`, peak memory, bytes for End, Home and
PgDn, and idle CPU and wake-ups. See README.md."""
import os, shutil, subprocess, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "menu"))
import bench as common  # the menu bench's tmux server, pane recorder and /proc readers

DIRPICK = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/dirpick")
FILES = int(os.environ.get("FILES", "100000"))
RUNS = int(os.environ.get("STARTUP_RUNS", "5"))
IDLE_SECONDS = float(os.environ.get("IDLE_SECONDS", "10"))
tmux, q = common.tmux, common.q


def make_folder():
    folder = os.path.join(common.WORK, "files")
    os.mkdir(folder)
    for i in range(FILES):
        open(os.path.join(folder, f"file{i:06d}.txt"), "w").close()
    return folder


def find_sort_ms(folder):
    times = []
    for _ in range(RUNS):
        t = time.monotonic()
        subprocess.run(f"find {q([folder])} -maxdepth 1 -type f | sort > /dev/null", shell=True,
                       check=True)
        times.append((time.monotonic() - t) * 1000)
    return sorted(times)[len(times) // 2]


def start(name, argv, marker):
    """Starts argv in a fresh 80 x 25 pane. The time from exec until marker (a text of the
    window) reaches the terminal, the bytes until the output then rests, the recorder
    (past those bytes) and the process id."""
    ms, out, started = common.pane_until_shown(name, f"exec {q(argv)} 2>/dev/null", marker, 30)
    rec = common.Recorder(out)
    rec.burst(started, limit=5.0)  # the rest of the first frame
    pid = int(tmux("display", "-p", "-t", name, "#{pane_pid}").strip())
    return ms, rec.pos, rec, pid


def measure(name, argv, marker):
    times = []
    for i in range(RUNS):
        ms, _, _, _ = start(f"{name}-s{i}", argv, marker)
        tmux("kill-session", "-t", f"{name}-s{i}", check=False)
        if ms is not None:
            times.append(ms)
    ms, first_bytes, rec, pid = start(name, argv, marker)
    row = {"window_ms": sorted(times)[len(times) // 2] if times else None,
           "first_bytes": first_bytes}
    c0, w0 = common.cpu_ns(pid), common.wakeups(pid)
    time.sleep(IDLE_SECONDS)
    c1, w1 = common.cpu_ns(pid), common.wakeups(pid)
    row["idle_cpu_pct"] = (c1 - c0) / (IDLE_SECONDS * 1e9) * 100
    row["wakeups_per_s"] = (w1 - w0) / IDLE_SECONDS
    row["peak_mib"] = common.status_field(pid, "VmHWM") / 1024
    for key in ("End", "Home", "PageDown"):
        since = time.monotonic()
        tmux("send-keys", "-t", name, key, check=False)
        _, row[key] = rec.burst(since)
    tmux("kill-session", "-t", name, check=False)
    return row


def main():
    folder = make_folder()
    tmux("new-session", "-d", "-s", "keep", "sleep 600")
    try:
        floor = find_sort_ms(folder)
        rows = {
            "dirpick": measure("dirpick", [DIRPICK, "10", "5", folder + "/*",
                                           os.path.join(common.WORK, "sel")], b"Select File(s)"),
            "dialog": measure("dialog", ["dialog", "--fselect", folder + "/", "18", "70"],
                              b"Files"),
        }
    finally:
        tmux("kill-server", check=False)
        shutil.rmtree(common.WORK, ignore_errors=True)
    fmt = lambda v, f: "-" if v is None else f.format(v)
    print(f"80 x 25 tmux, {FILES} files; find -maxdepth 1 -type f | sort: {floor:.1f} ms"
          f" (medians of {RUNS} runs)\n")
    print(f"{'':28}" + "".join(f"{n:>12}" for n in rows))
    lines = [
        ("window shown after exec ms", "window_ms", "{:.1f}"),
        ("  as a multiple of find|sort", None, "{:.2f}"),
        ("first frame bytes", "first_bytes", "{:d}"),
        ("End bytes", "End", "{:d}"),
        ("Home bytes", "Home", "{:d}"),
        ("PgDn bytes", "PageDown", "{:d}"),
        (f"idle CPU % ({IDLE_SECONDS:g} s)", "idle_cpu_pct", "{:.3f}"),
        ("idle wake-ups per s", "wakeups_per_s", "{:.1f}"),
        ("peak memory MiB", "peak_mib", "{:.2f}"),
    ]
    for label, key, f in lines:
        cells = []
        for r in rows.values():
            v = r["window_ms"] / floor if key is None and r["window_ms"] else r.get(key)
            cells.append(fmt(v, f))
        print(f"{label:28}" + "".join(f"{c:>12}" for c in cells))
    print("\ndialog --fselect starts in its folder list, where End, Home and PgDn act.")


if __name__ == "__main__":
    main()
