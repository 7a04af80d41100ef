#!/usr/bin/env python3
"""DirPick on large folders, side by side with fzf reading find, dialog --fselect and the
floor `find DIR -maxdepth 1 -type f | LC_ALL=C sort`: the time until the window shows, the
peak memory and the time from Esc to the shell's return, at each folder size, in runs
interleaved over the contenders. See README.md."""
import math, os, subprocess, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "menu"))
import bench as common  # the menu bench's tmux server, pane recorder and /proc readers

DIRPICK = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/dirpick")
SIZES = [int(s) for s in os.environ.get("SIZES", "100000 1000000").split()]
RUNS = int(os.environ.get("RUNS", "7"))
# The folders are big: they are kept between runs under the build folder, never in /tmp.
DATA = os.path.abspath(os.environ.get("DATA", "build/bench-data"))
# Further DirPick builds to compare, NAME=PATH separated by blanks (a build before a change).
OTHERS = [o.split("=", 1) for o in os.environ.get("OTHERS", "").split()]
tmux, q = common.tmux, common.q


def folder_of(files):
    folder = os.path.join(DATA, f"files-{files}")
    done = folder + ".done"
    if not os.path.exists(done):
        subprocess.run(["rm", "-rf", folder], check=True)
        os.makedirs(folder)
        for i in range(files):
            os.close(os.open(os.path.join(folder, f"file{i:07d}.txt"), os.O_CREAT | os.O_WRONLY, 0o644))
        open(done, "w").close()
    return folder


def floor_ms(folder):
    t = time.monotonic()
    subprocess.run(f"find {q([folder])} -maxdepth 1 -type f | LC_ALL=C sort > /dev/null",
                   shell=True, check=True)
    return (time.monotonic() - t) * 1000


def pane_run(name, shell_line, marker, proc_name):
    """Runs shell_line in a fresh 80 x 25 pane: the ms from the line's start until marker
    reaches the terminal, and the peak memory (MiB) of the process called proc_name."""
    ms, out, started = common.pane_until_shown(
        name, shell_line, marker, 120, env="TERM=xterm-256color LANG=C.UTF-8 FZF_DEFAULT_OPTS=")
    rec = common.Recorder(out)
    rec.burst(started, limit=10.0)  # until the output rests
    pid = int(tmux("display", "-p", "-t", name, "#{pane_pid}").strip())
    if proc_name != "bash":
        kids = subprocess.run(["ps", "-o", "pid=,comm=", "--ppid", str(pid)], capture_output=True,
                              text=True).stdout.split("\n")
        for k in kids:
            if k.split()[1:] == [proc_name]:
                pid = int(k.split()[0])
    mib = common.status_field(pid, "VmHWM") / 1024
    tmux("kill-session", "-t", name, check=False)
    return ms, mib


# Esc is typed this long after the start in the runs that give up while the folder is
# still being read (DirPick and fzf both take longer than that at 100,000 files).
EARLY_ESC_S = float(os.environ.get("EARLY_ESC_S", "0.3"))


def esc_run(name, shell_line, marker, early):
    """Runs shell_line (no exec: the shell notes the time it comes back) in a fresh 80 x 25
    pane and types Esc: once marker has reached the terminal and the output rests, or,
    when early, EARLY_ESC_S after the start. The ms from the Esc to the shell's return."""
    endfile = os.path.join(common.WORK, name + ".end")
    line = f"{shell_line}; printf %s $EPOCHREALTIME > {endfile}"
    env = "TERM=xterm-256color LANG=C.UTF-8 FZF_DEFAULT_OPTS="
    if early:
        common.recorded_pane(name, 600)
        tmux("respawn-pane", "-k", "-t", name, f"env {env} bash --norc --noprofile -c {q([line])}")
        time.sleep(EARLY_ESC_S)
    else:
        ms, out, started = common.pane_until_shown(name, line, marker, 120, env=env)
        if ms is None:
            tmux("kill-session", "-t", name, check=False)
            return None
        common.Recorder(out).burst(started, limit=10.0)
    esc_at = time.time()
    tmux("send-keys", "-t", name, "Escape")
    took = None
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        try:
            with open(endfile) as f:
                took = (float(f.read()) - esc_at) * 1000
                break
        except (OSError, ValueError):
            time.sleep(0.002)
    tmux("kill-session", "-t", name, check=False)
    return took


def contenders(folder, files, sel):
    kit = lambda path: (f"exec {q([path, '10', '5', folder + '/*', sel])} 2>/dev/null",
                        b"Select File(s)", "bash")
    rows = {"dirpick": kit(DIRPICK)}
    for name, path in OTHERS:
        rows[name] = kit(os.path.abspath(path))
    rows["fzf<find"] = (f"find {q([folder])} -maxdepth 1 -type f | fzf",
                        f"{files}/{files}".encode(), "fzf")
    rows["dialog"] = (f"exec dialog --fselect {q([folder + '/'])} 18 70 2>/dev/null", b"Files",
                      "bash")
    return rows


def med(v):
    v = sorted(x for x in v if x is not None)
    return v[len(v) // 2] if v else None


def main():
    os.makedirs(DATA, exist_ok=True)
    tmux("new-session", "-d", "-s", "keep", "sleep 3600")
    results = {}
    try:
        for files in SIZES:
            folder = folder_of(files)
            cs = contenders(folder, files, os.path.join(common.WORK, "sel"))
            names = ["find|sort"] + list(cs)
            times = {n: [] for n in names}
            mems = {n: [] for n in names}
            escs = {(n, early): [] for n in cs for early in (False, True)}
            for r in range(RUNS):
                order = names[r % len(names):] + names[:r % len(names)]  # interleaved
                for n in order:
                    if n == "find|sort":
                        times[n].append(floor_ms(folder))
                        continue
                    tag = f"{n.replace('<', '-').replace('|', '-')}-{files}-{r}"
                    ms, mib = pane_run(tag, *cs[n])
                    times[n].append(ms)
                    mems[n].append(mib)
                    line = cs[n][0].removeprefix("exec ")
                    for early in (False, True):
                        escs[(n, early)].append(
                            esc_run(f"{tag}-esc{int(early)}", line, cs[n][1], early))
            results[files] = (names, times, mems, escs)
    finally:
        tmux("kill-server", check=False)
        subprocess.run(["rm", "-rf", common.WORK])
    fmt = lambda v, f: "-" if v is None else f.format(v)
    for files, (names, times, mems, escs) in results.items():
        floor = med(times["find|sort"])
        print(f"\n{files} files, {RUNS} interleaved runs; medians, spread min-max; Esc: from "
              f"the Esc to the shell's return, typed at the window / {EARLY_ESC_S:g} s after the start")
        print(f"{'':12}{'window ms':>11}{'spread':>17}{'x floor':>9}{'peak MiB':>10}"
              f"{'Esc at window':>15}{'Esc early':>11}")
        for n in names:
            t = [x for x in times[n] if x is not None]
            m = med(times[n])
            spread = f"{min(t):.0f}-{max(t):.0f}" if t else "-"
            esc = lambda early: fmt(med(escs.get((n, early), [])), '{:.0f}')
            print(f"{n:12}{fmt(m, '{:.0f}'):>11}{spread:>17}{fmt(m / floor if m else None, '{:.2f}'):>9}"
                  f"{fmt(med(mems[n]), '{:.1f}'):>10}{esc(False):>15}{esc(True):>11}")
    if len(results) >= 2:
        a, b = sorted(results)[0], sorted(results)[-1]
        print(f"\ntime exponent from {a} to {b} files (1.0 is linear):")
        for n in results[a][0]:
            ta, tb = med(results[a][1][n]), med(results[b][1][n])
            if ta and tb:
                print(f"  {n:12}{math.log(tb / ta) / math.log(b / a):.2f}")


if __name__ == "__main__":
    main()
