#!/usr/bin/env python3
"""The line tools side by side with their floors (cat, cat | cat, wc -l) and their peers
(sed, awk, perl), in runs interleaved over all the jobs: one table per tool, with the
median, the spread (least and most) and the ratio to the floor, of the wall time and of
the processor time (user + system, of every process of the job). See README.md.

  bench.py BIN DATA MEGABYTES      (RUNS=7, REPEAT=100; BEFORE=other/bin adds its tools;
                                    PEERS=0 leaves the peers out)
"""
import os, statistics, subprocess, sys, time

BIN, DATA, MB = sys.argv[1], sys.argv[2], int(sys.argv[3])
RUNS = int(os.environ.get("RUNS", "7"))
REPEAT = int(os.environ.get("REPEAT", "100"))
BEFORE = os.environ.get("BEFORE", "")
PEERS = os.environ.get("PEERS", "1") != "0"
HERE = os.path.dirname(os.path.abspath(__file__))


def make(name, *args, flags=()):
    path = os.path.join(DATA, name)
    if not os.path.exists(path):
        subprocess.run(["perl", os.path.join(HERE, "make-text.pl"), *flags, path, *args], check=True)
    return path


TEXTS = {  # the large inputs, all of MB megabytes
    "ordinary": make(f"lines-{MB}.txt", str(MB)),
    "dense": make(f"lines-dense-{MB}.txt", str(MB), flags=["--dense"]),
    "CR LF": make(f"lines-crlf-{MB}.txt", str(MB), flags=["--crlf"]),
}
small = make("lines-2.txt", "2")
reach = make("lines-reach-253.txt", "1000", "32767", "253")
for f in [*TEXTS.values(), small, reach]:
    subprocess.run(f"cat {f} > /dev/null", shell=True)

# The kit's tools: (name, command on a file F); BEFORE adds the same from another build.
builds = [("", BIN)] + ([(" (before)", BEFORE)] if BEFORE else [])


def kit(name, make_cmd):
    return [(name + tag, make_cmd(os.path.join(b, name.split()[0]))) for tag, b in builds]


# The tables: per tool, its cases; a case is (title, floor, rows, input, times), each row
# a (label, command), the floor the first row.
PIPE = " | cat > /dev/null"
NULL = " > /dev/null"
tables = []


def big_cases(title_tool, kit_rows, peer_rows, texts, pipe_peers=True):
    """kit_rows(F) and peer_rows(F): (label, command without its output) for the file F."""
    cases = []
    for out, floor, suffix in (("to /dev/null", "cat", NULL), ("into a pipe", "cat | cat", PIPE)):
        for text in texts:
            f = TEXTS[text]
            rows = [(floor, f"cat {f}{suffix}")]
            rows += [(label, cmd + suffix) for label, cmd in kit_rows(f)]
            if PEERS and (suffix == NULL or (pipe_peers and text == "ordinary")):
                rows += [(label, cmd + suffix) for label, cmd in peer_rows(f)]
            cases.append((f"{text} text, {out}", rows, f, 1))
    tables.append((title_tool, cases))


ALL = list(TEXTS)
big_cases("AddText I (insert with a space)",
          lambda f: kit("addtext I", lambda t: f"{t} REM {f} I"),
          lambda f: [("sed", f"sed 's/^/REM /' {f}"), ("awk", f"awk '{{print \"REM \" $0}}' {f}"),
                     ("perl", f"perl -pe 's/^/REM /' {f}")], ALL)
big_cases("AddText A (append with a space)",
          lambda f: kit("addtext A", lambda t: f"{t} REM {f} A"),
          lambda f: [("sed", f"sed 's/$/ REM/' {f}"), ("perl", f"perl -pe 's/$/ REM/' {f}")], ALL)
big_cases("TickQuote",
          lambda f: kit("tickquote", lambda t: f"{t} < {f}"),
          lambda f: [("sed", f"sed 's/[%<>|]/`&/g' {f}"), ("perl", f"perl -pe 's/([%<>|])/`$1/g' {f}")], ALL)

# TakeRow and RowCount on the 8 MB file of 32,767 253-character lines, read to its end, REPEAT times a run; RowCount also on the 2 MB file.
tables.append(("TakeRow (line 32,767 of the 8 MB file)", [
    ("to /dev/null", [("wc -l", f"wc -l {reach} > /dev/null")]
     + kit("takerow", lambda t: f"{t} 32767 {reach} > /dev/null")
     + ([("sed", f"sed -n '32767p;32767q' {reach} > /dev/null"),
         ("perl", f"perl -ne 'if ($. == 32767) {{ print; exit }}' {reach} > /dev/null")] if PEERS else []),
     reach, REPEAT),
    ("into a pipe", [("cat | cat", f"cat {reach}{PIPE}")] + kit("takerow", lambda t: f"{t} 32767 {reach}{PIPE}"),
     reach, REPEAT),
]))
tables.append(("RowCount (to the end of the file)", [
    ("2 MB file", [("wc -l", f"wc -l {small} > /dev/null")] + kit("rowcount", lambda t: f"{t} {small} 32767")
     + ([("awk", f"awk 'END {{ print NR }}' {small} > /dev/null")] if PEERS else []), small, REPEAT),
    ("8 MB file", [("wc -l", f"wc -l {reach} > /dev/null")] + kit("rowcount", lambda t: f"{t} {reach} 32767"),
     reach, REPEAT),
    ("8 MB file, into a pipe", [("cat | cat", f"cat {reach}{PIPE}")] + kit("rowcount", lambda t: f"{t} {reach} 32767{PIPE}"),
     reach, REPEAT),
]))

# Every distinct (command, times) is one job, measured once however many cases show it.
jobs = []
for _, cases in tables:
    for _, rows, _, n in cases:
        for _, cmd in rows:
            if (cmd, n) not in jobs:
                jobs.append((cmd, n))


def timed(cmd, n):
    """Wall and processor milliseconds of one run, per time."""
    loop = cmd if n == 1 else f"for i in $(seq {n}); do {cmd}; done"
    t = time.monotonic()
    p = subprocess.Popen(["sh", "-c", loop], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, use = os.wait4(p.pid, 0)  # the shell's and all it waited for
    wall = (time.monotonic() - t) * 1000 / n
    return wall, (use.ru_utime + use.ru_stime) * 1000 / n


wall = {j: [] for j in jobs}
cpu = {j: [] for j in jobs}
for r in range(RUNS):
    shift = r * len(jobs) // RUNS
    for j in jobs[shift:] + jobs[:shift]:  # interleaved, a different order each run
        w, c = timed(*j)
        wall[j].append(w)
        cpu[j].append(c)

sizes = ", ".join(f"{t} {os.path.getsize(f) >> 20} MiB" for t, f in TEXTS.items())
print(f"Texts: {sizes}; 2 MB file {os.path.getsize(small) >> 10} KiB, 8 MB file {os.path.getsize(reach) >> 10} KiB"
      f" ({REPEAT} runs a time). {RUNS} interleaved runs: the median, least and most of each job;"
      f" x floor: the median over the case's first row; cpu: user + system of all the job's processes.")
for title, cases in tables:
    print(f"\n{title}")
    print(f"  {'':28}{'wall ms':>9} {'least-most':>17} {'x floor':>8}  {'cpu ms':>8} {'least-most':>17} {'x floor':>8}")
    for case, rows, f, n in cases:
        print(f"  {case}")
        fw = statistics.median(wall[(rows[0][1], n)])
        fc = statistics.median(cpu[(rows[0][1], n)])
        for label, cmd in rows:
            w, c = wall[(cmd, n)], cpu[(cmd, n)]
            mw, mc = statistics.median(w), statistics.median(c)
            print(f"    {label:26}{mw:9.1f} {min(w):8.1f}-{max(w):<8.1f} {mw / fw:7.2f}x  {mc:8.1f}"
                  f" {min(c):8.1f}-{max(c):<8.1f} {mc / fc:7.2f}x")
