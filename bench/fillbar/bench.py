#!/usr/bin/env python3
"""FillBar, dialog --gauge and whiptail --gauge on a pseudo-terminal this script plays the
terminal of (80 x 25, TERM=xterm-256color, LANG=C.UTF-8), fed through a pipe on standard
input. Counts the bytes each program writes to the terminal: the first frame, each of 100
updates (one percentage a line, 1 to 100, waiting for the terminal to go quiet after each),
an update that also changes the text line, and 100 lines written at once. See README.md."""
import fcntl, os, select, struct, sys, tempfile, termios, time

FILLBAR = sys.argv[1] if len(sys.argv) > 1 else "build/bin/fillbar"
QUIET_S = 0.08  # an update is drawn when the program has been silent this long


def commands():
    return {
        "fillbar": [FILLBAR, "10", "10", "50", "Copying"],
        "dialog --gauge": ["dialog", "--gauge", "Copying", "7", "56", "0"],
        "whiptail --gauge": ["whiptail", "--gauge", "Copying", "7", "56", "0"],
    }


class Run:
    """A program with the pty as its terminal (standard output and error, /dev/tty) and a
    pipe as its standard input."""

    def __init__(self, argv):
        self.runtime = tempfile.mkdtemp(prefix="fillbar-bench-")
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        data_r, data_w = os.pipe()
        self.pid = os.fork()
        if self.pid == 0:
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            os.dup2(data_r, 0)
            os.dup2(slave, 1)
            os.dup2(slave, 2)
            for fd in (master, slave, data_r, data_w):
                os.close(fd)
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
                   "LANG": "C.UTF-8", "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime}
            os.execvpe(argv[0], argv, env)
        os.close(slave)
        os.close(data_r)
        self.fd, self.data = master, data_w

    def burst(self, quiet=QUIET_S, limit=5.0):
        """The bytes written until the program has been silent for quiet seconds."""
        got = bytearray()
        end = time.monotonic() + limit
        while time.monotonic() < end:
            r, _, _ = select.select([self.fd], [], [], quiet)
            if not r:
                if got or quiet >= limit:
                    break
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            # Play the terminal's part in the cursor position query.
            if b"\x1b[6n" in chunk:
                os.write(self.fd, b"\x1b[1;1R")
            got += chunk
        return bytes(got)

    def send(self, text):
        os.write(self.data, text.encode())

    def end(self):
        os.close(self.data)
        tail = self.burst(quiet=0.3)
        os.waitpid(self.pid, 0)
        os.close(self.fd)
        for name in os.listdir(self.runtime):
            path = os.path.join(self.runtime, name)
            if os.path.isdir(path):
                for inner in os.listdir(path):
                    os.remove(os.path.join(path, inner))
                os.rmdir(path)
            else:
                os.remove(path)
        os.rmdir(self.runtime)
        return tail


def measure(argv):
    run = Run(argv)
    first = run.burst(quiet=0.3)
    steps = []
    for percent in range(1, 101):
        run.send(f"{percent}\n")
        steps.append(len(run.burst()))
    # dialog and whiptail take a text line between XXX lines; FillBar takes any line.
    if argv[0] == FILLBAR:
        run.send("Copying report-2024.txt\n50\n")
    else:
        run.send("XXX\n50\nCopying report-2024.txt\nXXX\n")
    text = len(run.burst())
    run.send("".join(f"{p}\n" for p in range(1, 101)))
    flood = len(run.burst(quiet=0.3))
    end = run.end()
    return len(first), steps, text, flood, len(end)


def main():
    results = {name: measure(argv) for name, argv in commands().items()}
    rows = [
        ("first frame bytes", lambda r: r[0]),
        ("bytes per update (mean of 100)", lambda r: round(sum(r[1]) / len(r[1]), 1)),
        ("bytes per update (largest)", lambda r: max(r[1])),
        ("100 updates, bytes", lambda r: sum(r[1])),
        ("update with a text line, bytes", lambda r: r[2]),
        ("100 lines at once, bytes", lambda r: r[3]),
        ("end (screen given back), bytes", lambda r: r[4]),
    ]
    names = list(results)
    print(f"{'':34}" + "".join(f"{n:>18}" for n in names))
    for label, get in rows:
        print(f"{label:34}" + "".join(f"{get(results[n]):>18}" for n in names))


if __name__ == "__main__":
    main()
