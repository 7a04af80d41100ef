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
# TakeRow and RowCount take a 16-bit n and every piece of up to 254 characters counts as a
# line, so whatever the line lengths they can only reach the first 32,767 pieces: at most
# 32,767 x 254 characters, about 8 MB. Their file is exactly that: 32,767 lines of 253
# characters and a newline (one piece each, so TakeRow's line n is also sed's line n),
# read to the end REPEAT times over.
reach=bench/data/lines-reach-253.txt
reach_lines=32767
repeat=${REPEAT:-100}
# TickQuote's worst case: about one character in ten is one it marks.
dense=bench/data/lines-dense-$size_mb.txt
[ -s "$big" ] || perl bench/lines/make-text.pl "$big" "$size_mb"
[ -s "$dense" ] || perl bench/lines/make-text.pl --dense "$dense" "$size_mb"
[ -s "$reach" ] || perl bench/lines/make-text.pl "$reach" 1000 "$reach_lines" 253
big_bytes=$(stat -c %s "$big")
dense_bytes=$(stat -c %s "$dense")
reach_bytes=$(stat -c %s "$reach")
cat "$big" "$dense" "$reach" >/dev/null  # into the page cache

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
echo "-- TickQuote on the dense file ($dense: one character in ten marked)"
measure "cat >/dev/null (dense)" 1 "$dense_bytes" cat "$dense"
measure "wc -l (dense)" 1 "$dense_bytes" wc -l "$dense"
measure "tickquote <dense" 1 "$dense_bytes" sh -c '"$0" <"$1"' "$bin/tickquote" "$dense"
measure "sed 's/[%<>|]/\`&/g' (dense)" 1 "$dense_bytes" sed 's/[%<>|]/`&/g' "$dense"
measure "awk gsub (dense)" 1 "$dense_bytes" awk '{gsub(/[%<>|]/, "`&"); print}' "$dense"
echo "-- RowCount on the large file (the answer is known after 32,768 reads)"
measure "rowcount large 32767" 1 "$big_bytes" "$bin/rowcount" "$big" 32767

echo
echo "Reachable file: $reach, $((reach_bytes / 1024)) KB, $reach_lines lines of 253 characters; $repeat runs each, best of $runs"
n=$reach_lines
echo "-- the limit"
measure "cat >/dev/null (small)" "$repeat" "$reach_bytes" cat "$reach"
measure "wc -l (small)" "$repeat" "$reach_bytes" wc -l "$reach"
echo "-- TakeRow $n (the last line)"
measure "takerow $n" "$repeat" "$reach_bytes" "$bin/takerow" "$n" "$reach"
measure "sed -n '${n}p;${n}q'" "$repeat" "$reach_bytes" sed -n "${n}p;${n}q" "$reach"
measure "awk 'NR==$n{print;exit}'" "$repeat" "$reach_bytes" awk "NR==$n{print;exit}" "$reach"
echo "-- RowCount $n (the whole file: the count passes n at the read that meets the end)"
measure "rowcount file $n" "$repeat" "$reach_bytes" "$bin/rowcount" "$reach" "$n"

echo
echo "Ratios: time of the tool / time of the other (below 1 is faster)"
printf '  %-17s %-22s %8s %8s\n' tool "vs sed / awk" "vs cat" "vs wc -l"
line() {  # line NAME TOOL SED AWK CAT WC
  local other=$3
  [ -n "$4" ] && other="$(ratio "$2" "$3") / $(ratio "$2" "$4")" || other="$(ratio "$2" "$3") (wc -l)"
  printf '  %-17s %-22s %8s %8s\n' "$1" "$other" "$(ratio "$2" "$5")" "$(ratio "$2" "$6")"
}
line "AddText I" 'addtext REM I' "sed 's/^/REM /'" "awk '{print \"REM \" \$0}'" 'cat >/dev/null' 'wc -l'
line "AddText A" 'addtext REM A' "sed 's/\$/ REM/'" "awk '{print \$0 \" REM\"}'" 'cat >/dev/null' 'wc -l'
line "TickQuote" 'tickquote <file' "sed 's/[%<>|]/\`&/g'" 'awk gsub' 'cat >/dev/null' 'wc -l'
line "TickQuote dense" 'tickquote <dense' "sed 's/[%<>|]/\`&/g' (dense)" 'awk gsub (dense)' 'cat >/dev/null (dense)' 'wc -l (dense)'
line "TakeRow" "takerow $n" "sed -n '${n}p;${n}q'" "awk 'NR==$n{print;exit}'" 'cat >/dev/null (small)' 'wc -l (small)'
line "RowCount" "rowcount file $n" 'wc -l (small)' "" 'cat >/dev/null (small)' 'wc -l (small)'

echo
echo "Memory (largest resident set, KB): small file / large file"
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
rss_in() { /usr/bin/time -f %M "$2" 2>&1 <"$1" >/dev/null | tail -1; }
if [ -x /usr/bin/time ]; then
  printf '  %-10s %6s / %6s\n' takerow "$(rss "$bin/takerow" "$n" "$reach")" "$(rss "$bin/takerow" 32767 "$big")"
  printf '  %-10s %6s / %6s\n' rowcount "$(rss "$bin/rowcount" "$reach" "$n")" "$(rss "$bin/rowcount" "$big" 32767)"
  printf '  %-10s %6s / %6s\n' addtext "$(rss "$bin/addtext" REM "$reach" I)" "$(rss "$bin/addtext" REM "$big" I)"
  printf '  %-10s %6s / %6s\n' tickquote "$(rss_in "$reach" "$bin/tickquote")" "$(rss_in "$big" "$bin/tickquote")"
else
  echo "  (no /usr/bin/time)"
fi
