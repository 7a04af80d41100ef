#!/usr/bin/env bash
# Throughput of the line tools against the standard tools a user would reach for instead,
# side by side in one run. Usage:
#   bench/lines/run.sh [MEGABYTES]        (default 400; BUILD_DIR picks the build, default build)
# Files go to bench/data/ (not in git). Times are the best of RUNS runs (default 3) from a
# warm page cache; output goes to /dev/null.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
size_mb=${1:-400}
runs=${RUNS:-3}
build=${BUILD_DIR:-build}
bin=$root/$build/bin

if [ ! -x "$bin/takerow" ] || [ ! -x "$bin/rowcount" ] || [ ! -x "$bin/addtext" ] || [ ! -x "$bin/tickquote" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target takerow rowcount addtext tickquote -j "$(nproc)" >/dev/null
fi

mkdir -p bench/data
big=bench/data/lines-$size_mb.txt
# TakeRow and RowCount take a 16-bit n: only the first 32,767 lines can be asked for, so
# their own jobs run on a file that they can read to the end, many times over.
reach=bench/data/lines-reach.txt
reach_lines=32700
repeat=${REPEAT:-100}
[ -s "$big" ] || perl bench/lines/make-text.pl "$big" "$size_mb"
[ -s "$reach" ] || perl bench/lines/make-text.pl "$reach" 1000 "$reach_lines"
big_bytes=$(stat -c %s "$big")
reach_bytes=$(stat -c %s "$reach")
cat "$big" "$reach" >/dev/null  # into the page cache

now() { date +%s%N; }

# best_time COUNT CMD...: the best wall time in seconds of COUNT back-to-back runs of CMD
# (its exit code is not judged: RowCount answers with it), over $runs tries.
best_time() {
  local count=$1 best="" t0 t1 i r
  shift
  for ((r = 0; r < runs; r++)); do
    t0=$(now)
    for ((i = 0; i < count; i++)); do "$@" >/dev/null 2>&1 || true; done
    t1=$(now)
    if [ -z "$best" ] || [ $((t1 - t0)) -lt "$best" ]; then best=$((t1 - t0)); fi
  done
  echo "$best"
}

declare -A secs
row() {  # row JOB NAME BYTES NANOSECONDS
  printf '  %-34s %9.3f s %9.0f MB/s\n' "$2" "$(echo "$4 / 1000000000" | bc -l)" \
    "$(echo "$3 / 1048576 / ($4 / 1000000000)" | bc -l)"
}
mbs() { echo "$1 / 1048576 / ($2 / 1000000000)" | bc -l; }

measure() {  # measure LABEL COUNT BYTES CMD... ; prints a row and remembers the time
  local label=$1 count=$2 bytes=$3 ns
  shift 3
  ns=$(best_time "$count" "$@")
  secs[$label]=$ns
  row "" "$label" $((bytes * count)) "$ns"
}

ratio() { printf '%.2f' "$(echo "${secs[$1]} / ${secs[$2]}" | bc -l)"; }

echo "Large file: $big, $((big_bytes / 1048576)) MB, $(wc -l <"$big") lines; best of $runs"
echo "-- the limit"
measure "cat >/dev/null" 1 "$big_bytes" cat "$big"
measure "wc -l" 1 "$big_bytes" wc -l "$big"
echo "-- AddText I (insert with a space)"
measure "addtext REM I" 1 "$big_bytes" "$bin/addtext" REM "$big" I
measure "sed 's/^/REM /'" 1 "$big_bytes" sed 's/^/REM /' "$big"
measure "awk '{print \"REM \" \$0}'" 1 "$big_bytes" awk '{print "REM " $0}' "$big"
echo "-- AddText A (append with a space)"
measure "addtext REM A" 1 "$big_bytes" "$bin/addtext" REM "$big" A
measure "sed 's/\$/ REM/'" 1 "$big_bytes" sed 's/$/ REM/' "$big"
measure "awk '{print \$0 \" REM\"}'" 1 "$big_bytes" awk '{print $0 " REM"}' "$big"
echo "-- TickQuote"
measure "tickquote <file" 1 "$big_bytes" sh -c '"$0" <"$1"' "$bin/tickquote" "$big"
measure "sed 's/[%<>|]/\`&/g'" 1 "$big_bytes" sed 's/[%<>|]/`&/g' "$big"
measure "awk gsub" 1 "$big_bytes" awk '{gsub(/[%<>|]/, "`&"); print}' "$big"
echo "-- RowCount on the large file (the answer is known after 32,768 reads)"
measure "rowcount file 32767" 1 "$big_bytes" "$bin/rowcount" "$big" 32767

echo
echo "Reachable file: $reach, $((reach_bytes / 1024)) KB, $reach_lines lines; $repeat runs each, best of $runs"
n=$((reach_lines - 100))
echo "-- the limit"
measure "cat >/dev/null (small)" "$repeat" "$reach_bytes" cat "$reach"
measure "wc -l (small)" "$repeat" "$reach_bytes" wc -l "$reach"
echo "-- TakeRow $n (near the end)"
measure "takerow $n" "$repeat" "$reach_bytes" "$bin/takerow" "$n" "$reach"
measure "sed -n '${n}p;${n}q'" "$repeat" "$reach_bytes" sed -n "${n}p;${n}q" "$reach"
measure "awk 'NR==$n{print;exit}'" "$repeat" "$reach_bytes" awk "NR==$n{print;exit}" "$reach"
echo "-- RowCount (whole file: the count stays below n)"
measure "rowcount file 32767 (small)" "$repeat" "$reach_bytes" "$bin/rowcount" "$reach" 32767

echo
echo "Ratios (time of the tool / time of the other; below 1 is faster)"
printf '  %-14s vs fastest standard tool %-6s  vs limit %s\n' \
  "AddText I" "$(ratio 'addtext REM I' "sed 's/^/REM /'")/$(ratio 'addtext REM I' "awk '{print \"REM \" \$0}'")" \
  "$(ratio 'addtext REM I' 'cat >/dev/null')"
printf '  %-14s vs fastest standard tool %-6s  vs limit %s\n' \
  "AddText A" "$(ratio 'addtext REM A' "sed 's/\$/ REM/'")/$(ratio 'addtext REM A' "awk '{print \$0 \" REM\"}'")" \
  "$(ratio 'addtext REM A' 'cat >/dev/null')"
printf '  %-14s vs fastest standard tool %-6s  vs limit %s\n' \
  "TickQuote" "$(ratio 'tickquote <file' "sed 's/[%<>|]/\`&/g'")/$(ratio 'tickquote <file' 'awk gsub')" \
  "$(ratio 'tickquote <file' 'cat >/dev/null')"
printf '  %-14s vs fastest standard tool %-6s  vs limit %s\n' \
  "TakeRow" "$(ratio "takerow $n" "sed -n '${n}p;${n}q'")/$(ratio "takerow $n" "awk 'NR==$n{print;exit}'")" \
  "$(ratio "takerow $n" 'cat >/dev/null (small)')"
printf '  %-14s vs wc -l %s (small file)  vs cat %s\n' \
  "RowCount" "$(ratio 'rowcount file 32767 (small)' 'wc -l (small)')" "$(ratio 'rowcount file 32767 (small)' 'cat >/dev/null (small)')"

echo
echo "Memory (largest resident set, KB): small file / large file"
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
rss_in() { /usr/bin/time -f %M "$2" 2>&1 <"$1" >/dev/null | tail -1; }
if [ -x /usr/bin/time ]; then
  printf '  %-10s %6s / %6s\n' takerow "$(rss "$bin/takerow" "$n" "$reach")" "$(rss "$bin/takerow" 32767 "$big")"
  printf '  %-10s %6s / %6s\n' rowcount "$(rss "$bin/rowcount" "$reach" 32767)" "$(rss "$bin/rowcount" "$big" 32767)"
  printf '  %-10s %6s / %6s\n' addtext "$(rss "$bin/addtext" REM "$reach" I)" "$(rss "$bin/addtext" REM "$big" I)"
  printf '  %-10s %6s / %6s\n' tickquote "$(rss_in "$reach" "$bin/tickquote")" "$(rss_in "$big" "$bin/tickquote")"
else
  echo "  (no /usr/bin/time)"
fi
