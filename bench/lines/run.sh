#!/usr/bin/env bash
# The line tools side by side with their floors (cat, cat | cat, wc -l) and peers (sed, awk,
# perl) in one run, a table per tool, then their memory.
# Usage:
#   bench/lines/run.sh [MEGABYTES]        (default 400)
# RUNS (7) interleaved runs: medians and spread of wall and processor time; REPEAT (100)
# runs a time on the small files; BUILD_DIR picks the build (default build); BEFORE=other/bin
# adds another build's tools (a build before a change); PEERS=0 leaves the peers out. The
# files go to BUILD_DIR/bench-data (not in git).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
size_mb=${1:-400}
build=${BUILD_DIR:-build}
bin=$root/$build/bin
data=$root/$build/bench-data

if [ ! -x "$bin/takerow" ] || [ ! -x "$bin/rowcount" ] || [ ! -x "$bin/addtext" ] || [ ! -x "$bin/tickquote" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target takerow rowcount addtext tickquote -j 4 >/dev/null
fi
mkdir -p "$data"
python3 bench/lines/bench.py "$bin" "$data" "$size_mb"

big=$data/lines-$size_mb.txt
reach=$data/lines-reach-253.txt
echo
echo "Memory (largest resident set, KB): 8 MB file / large file"
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
rss_in() { /usr/bin/time -f %M "$2" 2>&1 <"$1" >/dev/null | tail -1; }
if [ -x /usr/bin/time ]; then
  printf '  %-10s %6s / %6s\n' takerow "$(rss "$bin/takerow" 32767 "$reach")" "$(rss "$bin/takerow" 32767 "$big")"
  printf '  %-10s %6s / %6s\n' rowcount "$(rss "$bin/rowcount" "$reach" 32767)" "$(rss "$bin/rowcount" "$big" 32767)"
  printf '  %-10s %6s / %6s\n' addtext "$(rss "$bin/addtext" REM "$reach" I)" "$(rss "$bin/addtext" REM "$big" I)"
  printf '  %-10s %6s / %6s\n' tickquote "$(rss_in "$reach" "$bin/tickquote")" "$(rss_in "$big" "$bin/tickquote")"
else
  echo "  (no /usr/bin/time)"
fi
