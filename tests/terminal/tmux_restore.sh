# The terminal comes back as it was after a program is ended by a signal, a crash, a
# closed pipe or SIGKILL: modes (stty -g), screen, mouse reporting and cursor.
. "$(dirname "$0")/tmux_lib.sh"
start_shell
# Each case starts from the shell's own modes and a normal screen, so a case that fails
# leaves the next one a true check.
run "stty -g >$WORK/sane"
wait_file "$WORK/sane"
fresh="stty \$(cat $WORK/sane); printf '\\e[?1049l\\e[?1006l\\e[?1002l\\e[?1000l\\e[?25h'"

# kill_and_check NAME PROGRAM READY-REGEX SIGNAL EXIT-CODE
# The program runs under a `bash -c`, as a script runs it: an interactive shell puts the
# terminal's modes back itself when a job dies of a signal, so only without one is the
# kit's own restore what is checked. The `bash -c` lives on after Ctrl-C (its trap), takes
# the modes and prints the program's status.
kill_and_check() {
  rm -f "$WORK/before" "$WORK/after"
  run "$fresh; clear; echo marker-$1; stty -g >$WORK/before; bash -c 'trap : INT; $2; s=\$?; stty -g >$WORK/after; echo rc=\$s'"
  if ! wait_for "$3"; then
    echo "FAIL: $1: did not start"; screen | sed 's/^/  | /'; FAILED=1; return
  fi
  # What the program drew shows it has the terminal and its signal handlers.
  if [ "$4" = "C-c" ]; then T send-keys -t t C-c; else kill "-$4" "$(leaf_pid)"; fi
  check "$1: ends as killed by the signal" "^rc=$5\$"
  check_same "$1: stty -g as before" "$WORK/before" "$WORK/after"
  check_flags "$1: normal screen, no mouse reporting, cursor shown"
  check "$1: the shell's screen is back" "^marker-$1\$"
  check_absent "$1: nothing of the program's screen is left" 'keydump: q ends'
  wait_prompt
}

kill_and_check term-fullscreen "$KEYDUMP" 'keydump: q ends' TERM 143
kill_and_check term-inline "$BIN/waitkey" 'continue\.\.\.$' TERM 143
kill_and_check ctrl-c "$KEYDUMP" 'keydump: q ends' C-c 130
kill_and_check hangup "$KEYDUMP" 'keydump: q ends' HUP 129
kill_and_check crash "$KEYDUMP" 'keydump: q ends' SEGV 139
kill_and_check usr1 "$KEYDUMP" 'keydump: q ends' USR1 138
kill_and_check usr2 "$BIN/waitkey" 'continue\.\.\.$' USR2 140
kill_and_check alarm "$KEYDUMP" 'keydump: q ends' ALRM 142

# The prompt goes to a pipe whose reader has gone: SIGPIPE ends the program, the
# terminal given back first.
rm -f "$WORK/before" "$WORK/after"
run "$fresh; clear; stty -g >$WORK/before; bash -c '{ sleep 0.3; exec $BIN/waitkey; } | true; echo rc=\${PIPESTATUS[0]}'"
check "closed pipe: ends as SIGPIPE ends a program" '^rc=141$'
wait_prompt
run "stty -g >$WORK/after"
check_same "closed pipe: stty -g as before" "$WORK/before" "$WORK/after"
check_flags "closed pipe: no mouse reporting"
wait_prompt

# SIGKILL cannot be caught: the run leaves the terminal raw, on the alternate screen. The
# next run finds its record and gives back the modes that run found.
rm -f "$WORK/before" "$WORK/after" "$WORK/killed"
run "$fresh; clear; stty -g >$WORK/before; bash -c '$KEYDUMP; :'"
if wait_for 'keydump: q ends'; then
  kill -KILL "$(leaf_pid)"
  # The killed run left the terminal on its screen: the prompt is somewhere on it.
  wait_idle
  run "stty -g >$WORK/killed"
  if wait_file "$WORK/killed" && cmp -s "$WORK/before" "$WORK/killed"; then
    echo "FAIL: SIGKILL: the killed run left the modes as they were (nothing to repair)"; FAILED=1
  fi
  wait_idle
  run "clear; bash -c '$KEYDUMP; :'"
  check "SIGKILL: the next run starts" 'keydump: q ends'
  T send-keys -t t q
  wait_prompt
  run "stty -g >$WORK/after"
  check_same "SIGKILL: the next run gives back the modes the killed run found" \
    "$WORK/before" "$WORK/after"
  check_flags "SIGKILL: the next run leaves the screen, mouse and cursor normal"
else
  echo "FAIL: SIGKILL: keydump did not start"; FAILED=1
fi
finish
