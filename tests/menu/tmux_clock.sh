# Pelmora's clock in a real terminal (tmux): right after each wake for a new second, the
# second shown is the current one. Each sample is taken half a second after the
# second's turn, long after its wake, and compared with date read just before and after
# the capture. $1 is the programs' folder.
. "$(dirname "$0")/../terminal/tmux_lib.sh" "$1" ""
start_shell

# Items 20 wide: the short clock, "╡ hh:mm:ss ╞", in the bottom frame line.
printf '#Clock\n10\n5\nTitle\nAn item twenty wide\nAnother item\n' >"$WORK/clock.mnu"
run "$BIN/pelmora @$WORK/clock.mnu"
check "the clock shows" '[0-9]{2}:[0-9]{2}:[0-9]{2}'

shown_time() { screen | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' | head -1; }
now() { env -u TZ date +%I:%M:%S; }

# Until three samples agree, or the deadline; a sample whose capture straddles a second's
# turn, or catches no clock, says nothing and is skipped. A clock that formats the second
# before never agrees; on a busy machine a late wake may make one sample differ, so
# differing samples alone do not fail the check.
agreed=0 differed=0 deadline=$((SECONDS + 30)) last=""
while ((agreed < 3 && SECONDS < deadline)); do
  nanos=$(date +%N)
  sleep "$(printf '0.%03d' $(((1500 - 10#${nanos:0:3}) % 1000)))"
  before=$(now) shown=$(shown_time) after=$(now)
  [ "$before" = "$after" ] && [ -n "$shown" ] || continue
  if [ "$shown" = "$before" ]; then agreed=$((agreed + 1))
  else differed=$((differed + 1)); last="$shown shown at $before"; fi
done
if ((agreed >= 3)); then
  echo "ok: the clock shows the current second after each wake ($agreed samples, $differed off)"
else
  echo "FAIL: the clock shows another second ($agreed samples agreed, $differed did not; $last)"
  screen | sed 's/^/  | /'
  FAILED=1
fi
T send-keys -t t Escape
finish
