#!/usr/bin/env python3
"""The line tools side by side with cat, wc -l, sed and awk, in runs interleaved over all
the jobs: medians, spread and ratios to the floor. See README.md.

  bench.py BIN DATA MEGABYTES      (RUNS=7, REPEAT=100; BEFORE=other/bin adds its tools)
"""
import os, statistics, subprocess, sys, time

BIN, DATA, MB = sys.argv[1], sys.argv[2], int(sys.argv[3])
RUNS = int(os.environ.get("RUNS", "7"))
REPEAT = int(os.environ.get("REPEAT", "100"))
BEFORE = os.environ.get("BEFORE", "")
PEERS = os.environ.get("PEERS", "1") != "0"
HERE = os.path.dirname(os.path.abspath(__file__))


def make(name, *args, dense=False):
    path = os.path.join(DATA, name)
    if not os.path.exists(path):
        subprocess.run(["perl", os.path.join(HERE, "make-text.pl"), *(["--dense"] if dense else []),
                        path, *args], check=True)
    return path


big = make(f"lines-{MB}.txt", str(MB))
dense = make(f"lines-dense-{MB}.txt", str(MB), dense=True)
small = make("lines-2.txt", "2")
reach = make("lines-reach-253.txt", "1000", "32767", "253")
for f in (big, dense, small, reach):
    subprocess.run(f"cat {f} > /dev/null", shell=True)


def tools(bin_dir, tag):
    t = lambda name: os.path.join(bin_dir, name)
    return [
        ("AddText I", f"addtext I{tag}", f"{t('addtext')} REM {big} I > /dev/null", big, 1),
        ("AddText A", f"addtext A{tag}", f"{t('addtext')} REM {big} A > /dev/null", big, 1),
        ("TickQuote", f"tickquote{tag}", f"{t('tickquote')} < {big} > /dev/null", big, 1),
        ("TickQuote dense", f"tickquote{tag}", f"{t('tickquote')} < {dense} > /dev/null", dense, 1),
        ("pipe AddText I", f"addtext I | cat{tag}", f"{t('addtext')} REM {big} I | cat > /dev/null", big, 1),
        ("pipe TickQuote", f"tickquote | cat{tag}", f"{t('tickquote')} < {big} | cat > /dev/null", big, 1),
        ("pipe TickQuote dense", f"tickquote | cat{tag}", f"{t('tickquote')} < {dense} | cat > /dev/null", dense, 1),
        ("RowCount 2 MB", f"rowcount{tag}", f"{t('rowcount')} {small} 32767", small, REPEAT),
        ("RowCount 8 MB", f"rowcount{tag}", f"{t('rowcount')} {reach} 32767", reach, REPEAT),
        ("TakeRow 8 MB", f"takerow{tag}", f"{t('takerow')} 32767 {reach} > /dev/null", reach, REPEAT),
    ]


# (group, label, command, input, times): the first job of a group is its floor.
jobs = [
    ("AddText I", "cat", f"cat {big} > /dev/null", big, 1),
    ("AddText A", "cat", f"cat {big} > /dev/null", big, 1),
    ("TickQuote", "cat", f"cat {big} > /dev/null", big, 1),
    ("TickQuote dense", "cat", f"cat {dense} > /dev/null", dense, 1),
    ("pipe AddText I", "cat | cat", f"cat {big} | cat > /dev/null", big, 1),
    ("pipe TickQuote", "cat | cat", f"cat {big} | cat > /dev/null", big, 1),
    ("pipe TickQuote dense", "cat | cat", f"cat {dense} | cat > /dev/null", dense, 1),
    ("RowCount 2 MB", "wc -l", f"wc -l {small} > /dev/null", small, REPEAT),
    ("RowCount 8 MB", "wc -l", f"wc -l {reach} > /dev/null", reach, REPEAT),
    ("TakeRow 8 MB", "wc -l", f"wc -l {reach} > /dev/null", reach, REPEAT),
]
jobs += tools(BIN, "")
if BEFORE:
    jobs += tools(BEFORE, " (before)")
if PEERS:
    jobs += [
        ("AddText I", "sed", f"sed 's/^/REM /' {big} > /dev/null", big, 1),
        ("AddText I", "awk", f"awk '{{print \"REM \" $0}}' {big} > /dev/null", big, 1),
        ("AddText A", "sed", f"sed 's/$/ REM/' {big} > /dev/null", big, 1),
        ("TickQuote", "sed", f"sed 's/[%<>|]/`&/g' {big} > /dev/null", big, 1),
        ("TickQuote dense", "sed", f"sed 's/[%<>|]/`&/g' {dense} > /dev/null", dense, 1),
        ("TakeRow 8 MB", "sed", f"sed -n '32767p;32767q' {reach} > /dev/null", reach, REPEAT),
    ]
# The floors shared by several groups are measured once.
unique = {}
for g, label, cmd, f, n in jobs:
    unique.setdefault((cmd, n), []).append((g, label, f))


def timed(cmd, n):
    loop = cmd if n == 1 else f"for i in $(seq {n}); do {cmd}; done"
    t = time.monotonic()
    subprocess.run(loop, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.monotonic() - t) * 1000 / n


keys = list(unique)
times = {k: [] for k in keys}
for r in range(RUNS):
    shift = r * len(keys) // RUNS
    for k in keys[shift:] + keys[:shift]:  # interleaved, a different order each run
        times[k].append(timed(*k))

print(f"{MB} MB text ({os.path.getsize(big) >> 20} MiB), dense {os.path.getsize(dense) >> 20} MiB,"
      f" small {os.path.getsize(small) >> 10} KiB, 8 MB file {os.path.getsize(reach) >> 10} KiB;"
      f" {RUNS} interleaved runs, medians (ms per run), spread min-max; x floor: the first row"
      f" of each group; small files: {REPEAT} runs a time")
groups = {}
for k in keys:
    for g, label, f in unique[k]:
        groups.setdefault(g, []).append((label, k, f))
for g, rows in groups.items():
    print(f"\n{g}")
    floor = statistics.median(times[rows[0][1]])
    for label, k, f in rows:
        m = statistics.median(times[k])
        mbs = os.path.getsize(f) / 1048576 / (m / 1000)
        print(f"  {label:26}{m:10.2f} ms {min(times[k]):9.2f}-{max(times[k]):<9.2f}"
              f"{mbs:8.0f} MB/s {m / floor:6.2f}x")
