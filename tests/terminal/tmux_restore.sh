# The terminal comes back as it was after a program is ended by a signal or a crash.
. "$(dirname "$0")/tmux_lib.sh"
start_shell

# kill_and_check NAME PROGRAM READY-REGEX SIGNAL EXIT-CODE
kill_and_check() {
  # The status is asked for at the next prompt: a shell drops the rest of a command line
  # whose program was ended by Ctrl-C, as a script stops.
  run "clear; echo marker-$1; stty -g >$WORK/before; $2"
  if ! wait_for "$3"; then
    echo "FAIL: $1: did not start"; screen | sed 's/^/  | /'; FAILED=1; return
  fi
  sleep 0.1
  local pid
  pid=$(child_pid)
  if [ "$4" = "C-c" ]; then T send-keys -t t C-c; else kill "-$4" "$pid"; fi
  wait_for '^\$ ?$'
  run "s=\$?; stty -g >$WORK/after; echo rc=\$s"
  check "$1: ends as killed by the signal" "^rc=$5\$"
  if cmp -s "$WORK/before" "$WORK/after"; then echo "ok: $1: stty -g as before"
  else echo "FAIL: $1: stty -g differs"; FAILED=1; fi
  check "$1: the shell's screen is back" "^marker-$1\$"
  check_absent "$1: nothing of the program's screen is left" 'keydump: q ends'
}

kill_and_check term-fullscreen "$KEYDUMP" 'keydump: q ends' TERM 143
kill_and_check term-inline "$BIN/waitkey" 'continue\.\.\.$' TERM 143
kill_and_check ctrl-c "$KEYDUMP" 'keydump: q ends' C-c 130
kill_and_check hangup "$KEYDUMP" 'keydump: q ends' HUP 129
kill_and_check crash "$KEYDUMP" 'keydump: q ends' SEGV 139
finish
