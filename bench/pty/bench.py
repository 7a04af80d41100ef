#!/usr/bin/env python3
"""Pelmora, dialog --menu and whiptail --menu on a pseudo-terminal this script plays the
terminal of (80 x 25, TERM=xterm-256color): every byte is timestamped, and the cursor
position query (ESC [ 6 n) is answered at once, 20 ms late, or never. Prints side by side:
the time to the first whole frame in each case, its bytes, bytes per Down, wake-ups per
second while idle (context switches from /proc), and the time from Esc to the exit. See
README.md."""
import os, pty, select, shutil, signal, struct, sys, fcntl, tempfile, termios, time

PELMORA = sys.argv[1] if len(sys.argv) > 1 else "build/bin/pelmora"
HASMOUSE = os.path.join(os.path.dirname(PELMORA), "hasmouse")
# Another build of the kit (say, before a change): measured in the same runs, interleaved.
BEFORE = sys.argv[2] if len(sys.argv) > 2 else None
RUNS = int(os.environ.get("RUNS", "7"))
IDLE_SECONDS = float(os.environ.get("IDLE_SECONDS", "5"))
ITEMS = [f"Item {i}" for i in range(1, 11)]
QUIET_S = 0.05  # a frame is whole when the program has been silent this long


def commands():
    tagged = [x for i, t in enumerate(ITEMS, 1) for x in (str(i), t)]
    before = {"before": [BEFORE, "20", "5", "Pick one", *ITEMS]} if BEFORE else {}
    return {
        "pelmora": [PELMORA, "20", "5", "Pick one", *ITEMS],
        **before,
        "dialog": ["dialog", "--menu", "Pick one", "18", "40", "10", *tagged],
        "whiptail": ["whiptail", "--menu", "Pick one", "18", "40", "10", *tagged],
    }


def one_shot_commands():
    """Runs that draw (or only look) and end at once: a script polling over a serial line."""
    before = {}
    if BEFORE:
        before = {"before /NoWait": [BEFORE, "20", "5", "Pick one", *ITEMS, "/NoWait"],
                  "before hasmouse": [os.path.join(os.path.dirname(BEFORE), "hasmouse")]}
    return {
        "pelmora /NoWait": [PELMORA, "20", "5", "Pick one", *ITEMS, "/NoWait"],
        "hasmouse": [HASMOUSE],
        **before,
        "dialog --infobox": ["dialog", "--infobox", "Pick one", "5", "40"],
        "whiptail --infobox": ["whiptail", "--infobox", "Pick one", "5", "40"],
    }


class Term:
    """The terminal side of a pty running argv."""

    def __init__(self, argv, answer):
        self.answer = answer  # seconds until the position answer, None for never
        # Each run keeps its last-screen records in a folder of its own, removed at its end,
        # which is also its home: no run finds what an earlier one (or the user) left.
        self.runtime = tempfile.mkdtemp(prefix="pty-bench-")
        self.t0 = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
                   "LANG": "C.UTF-8", "HOME": self.runtime,
                   "XDG_RUNTIME_DIR": self.runtime}
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.chunks = []  # (time, bytes)
        self.pending = []  # (due time, bytes to send)
        self.app_keys = False

    def pump(self, until):
        """Reads and answers until the time until (monotonic)."""
        while True:
            now = time.monotonic()
            for due, data in list(self.pending):
                if due <= now:
                    os.write(self.fd, data)
                    self.pending.remove((due, data))
            if now >= until:
                return
            wait = min([until] + [d for d, _ in self.pending]) - now
            r, _, _ = select.select([self.fd], [], [], max(wait, 0))
            if not r:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            t = time.monotonic()
            self.chunks.append((t, data))
            if b"\x1b[?1h" in data:
                self.app_keys = True
            if b"\x1b[6n" in data and self.answer is not None:
                self.pending.append((t + self.answer, b"\x1b[1;1R"))

    def burst_after(self, since, must_contain=b"", limit=5.0):
        """Waits for output after since to go quiet; returns (time of its last byte, bytes)."""
        end = since + limit
        while time.monotonic() < end:
            self.pump(time.monotonic() + 0.005)
            new = [c for c in self.chunks if c[0] >= since]
            got = b"".join(d for _, d in new)
            if new and must_contain in got and time.monotonic() - new[-1][0] >= QUIET_S:
                return new[-1][0], len(got)
        new = [c for c in self.chunks if c[0] >= since]
        return (new[-1][0] if new else None), sum(len(d) for _, d in new)

    def key(self, normal, application):
        since = time.monotonic()
        os.write(self.fd, application if self.app_keys else normal)
        return since

    def wakeups(self):
        total = 0
        for tid in os.listdir(f"/proc/{self.pid}/task"):
            with open(f"/proc/{self.pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        return total

    def end(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.pump(time.monotonic() + 0.05)
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run_to_end(self, limit=5.0):
        """Plays the terminal until the program ends: ms from the fork to its exit."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            self.pump(time.monotonic() + 0.002)
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                took = (time.monotonic() - self.t0) * 1000
                os.close(self.fd)
                shutil.rmtree(self.runtime, ignore_errors=True)
                return took
        self.end()
        return None


def median(values):
    values = sorted(v for v in values if v is not None)
    return values[len(values) // 2] if values else None


def one_frame(argv, answer):
    """(ms to the first whole frame, its bytes) of one run."""
    t = Term(argv, answer)
    last, size = t.burst_after(t.t0, must_contain=b"Item 10")
    t.end()
    return (None if last is None else (last - t.t0) * 1000), size


def first_frame(argv, answer):
    """(ms to the first whole frame, its bytes), the median of RUNS runs."""
    runs = [one_frame(argv, answer) for _ in range(RUNS)]
    return median(ms for ms, _ in runs), runs[-1][1]


def interleaved(measure, argvs, answer):
    """measure(argv, answer) for each program in turn, RUNS rounds: the medians, in order.
    Interleaved, so a change in the machine's load falls on every program alike."""
    got = [[] for _ in argvs]
    for _ in range(RUNS):
        for i, argv in enumerate(argvs):
            got[i].append(measure(argv, answer))
    return got


def whole_run(argv, answer):
    """ms from the fork to the exit of one run."""
    return Term(argv, answer).run_to_end()


def esc_to_exit(argv, answer):
    """ms from the Esc, typed once the first frame is whole, to the exit of one run: the
    time a user or an expect script waits for the shell to come back."""
    t = Term(argv, answer)
    last, _ = t.burst_after(t.t0, must_contain=b"Item 10")
    if last is None:
        t.end()
        return None
    since = t.key(b"\x1b", b"\x1b")
    from_fork = t.run_to_end()
    return None if from_fork is None else from_fork - (since - t.t0) * 1000


def per_key_and_idle(argv):
    t = Term(argv, 0.0)
    t.burst_after(t.t0, must_contain=b"Item 10")
    _, down = t.burst_after(t.key(b"\x1b[B", b"\x1bOB"))
    w0 = t.wakeups()
    t.pump(time.monotonic() + IDLE_SECONDS)
    w1 = t.wakeups()
    t.end()
    return down, (w1 - w0) / IDLE_SECONDS


def frame_of(argv, folder):
    """A file in folder holding argv's first frame, for cat to write: the floor a frame of
    that size costs on the same pty."""
    t = Term(argv, 0.0)
    t.burst_after(t.t0, must_contain=b"Item 10")
    frame = b"".join(d for _, d in t.chunks)
    t.end()
    path = os.path.join(folder, "frame")
    with open(path, "wb") as f:
        f.write(frame)
    return path


def main():
    folder = tempfile.mkdtemp(prefix="pty-bench-")
    try:
        run_all(folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def run_all(folder):
    # cat of pelmora's own first frame takes its turn in the same rounds as the programs.
    programs = {**commands(), "cat": ["cat", frame_of(commands()["pelmora"], folder)]}
    rows = {name: {} for name in programs}
    argvs = list(programs.values())
    for label, answer in (("now", 0.0), ("late", 0.020), ("none", None)):
        for name, runs in zip(rows, interleaved(one_frame, argvs, answer)):
            rows[name][label] = median(ms for ms, _ in runs)
            rows[name]["bytes"] = runs[-1][1]
    for name, argv in commands().items():
        rows[name]["down"], rows[name]["wakeups"] = per_key_and_idle(argv)
    fmt = lambda v, f: "-" if v is None else f.format(v)
    print(f"pty 80 x 25, ten items, median of {RUNS} runs, from fork to the frame's last "
          f"byte; cat: cat of pelmora's frame, in the same rounds\n")
    print(f"{'':34}" + "".join(f"{n:>10}" for n in rows))
    for label, key, f in [
        ("first frame, answer at once ms", "now", "{:.1f}"),
        ("first frame, answer 20 ms late ms", "late", "{:.1f}"),
        ("first frame, no answer ms", "none", "{:.1f}"),
        ("first frame bytes", "bytes", "{:d}"),
        ("one Down bytes", "down", "{:d}"),
        (f"idle wake-ups per s ({IDLE_SECONDS:g} s)", "wakeups", "{:.1f}"),
    ]:
        print(f"{label:34}" + "".join(f"{fmt(r.get(key), f):>10}" for r in rows.values()))
    exit_table("from Esc (typed once the first frame is whole) to the exit", commands(),
               esc_to_exit, 34, 10)
    exit_table("from the fork to the exit", one_shot_commands(), whole_run, 28, 20)


def exit_table(title, programs, measure, label_width, width):
    """The medians of measure (ms) per program, with the answer at once and with none."""
    fmt = lambda v: "-" if v is None else f"{v:.1f}"
    print(f"\n{title}, median of {RUNS} runs, ms")
    print(f"{'':{label_width}}" + "".join(f"{n:>{width}}" for n in programs))
    for label, answer in (("answer at once", 0.0), ("no answer", None)):
        runs = interleaved(measure, list(programs.values()), answer)
        print(f"{label:{label_width}}" + "".join(f"{fmt(median(r)):>{width}}" for r in runs))


if __name__ == "__main__":
    main()
