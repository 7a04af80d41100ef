# An idle program sleeps in the kernel: no wake-up while nothing shows the time, one a
# second while a clock is on screen. Counted from the context switches the kernel reports
# for the process, over a little more than two seconds.
. "$(dirname "$0")/tmux_lib.sh"
start_shell

wakeups() {  # PID SECONDS: the voluntary context switches over that long
  local before after
  before=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status")
  sleep "$2"
  after=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status")
  echo $((after - before))
}

# idle_check NAME COMMAND READY-REGEX MIN MAX
idle_check() {
  run "clear; $2"
  if ! wait_for "$3"; then echo "FAIL: $1: did not start"; FAILED=1; return; fi
  local n pid
  pid=$(child_pid)
  # The start's own work (the terminal's answers, the first frames) is over when half a
  # second brings no more wake-ups than the clock's.
  local deadline=$((SECONDS + 10))
  while (($(wakeups "$pid" 0.5) > $4 / 2 && SECONDS < deadline)); do :; done
  n=$(wakeups "$pid" 2.2)
  if ((n >= $4 && n <= $5)); then echo "ok: $1 ($n wake-ups)"
  else echo "FAIL: $1: $n wake-ups, not $4 to $5"; FAILED=1; fi
  T send-keys -t t Escape
  wait_prompt
}

idle_check "WaitKey, idle" "$BIN/waitkey" 'continue\.\.\.$' 0 0
idle_check "a menu without a clock, idle" "$BIN/pelmora 10 5 Title A B" '║ A +║' 0 0
printf '#Clock\n10\n5\nTitle\nA\nB\n' >"$WORK/clock.mnu"
idle_check "a menu with a clock wakes each second" "$BIN/pelmora @$WORK/clock.mnu" '║ A +║' 2 4
finish
