# Ways a run ends without waiting on a key: a frame drawn and the program ended at once,
# and a terminal that goes away under a program that ignores SIGHUP.
. "$(dirname "$0")/tmux_lib.sh"
start_shell
cd "$WORK" || exit 1

# The last frame reaches the terminal though the program never waited for input.
printf '10\n5\nTerm\nA\nB\n' >"$WORK/m.mnu"
run "clear; echo marker; $BIN/pelmora @$WORK/m.mnu /NoWait /Keep; echo rc=\$?"
check "/NoWait /Keep: the menu stays drawn" '═ Term ═'
check "/NoWait /Keep: its items too" '║ A +║'
check "/NoWait /Keep: the program ended" '^rc=1$'
# The cursor was left on line 25: the shell's next lines scroll the kept menu up by them.
check_at_line "/NoWait /Keep: the cursor ends on line 25" 24 '^rc=1$'
check_flags "/NoWait /Keep: the terminal is given back"
run "clear; echo marker; $BIN/pelmora @$WORK/m.mnu /NoWait; echo rc=\$?"
check "/NoWait: ends" '^rc=1$'
check_absent "/NoWait: nothing of the menu is left" '═ Term ═'
check "/NoWait: the shell's screen stays" '^marker$'

# A closed terminal window with SIGHUP ignored (nohup, trap '' HUP): the program ends as
# a hang-up ends it, exit 129, instead of reading an empty terminal for ever.
T new-window -d -t t -n gone \
  "XDG_RUNTIME_DIR=$WORK bash -c 'trap \"\" HUP; $BIN/waitkey & echo \$! >$WORK/gone.pid; wait \$!; echo \$? >$WORK/gone.rc'"
# WaitKey's prompt shows it has the terminal.
deadline=$((SECONDS + 10))
until T capture-pane -p -t t:gone 2>/dev/null | grep -q 'continue\.\.\.$' || ((SECONDS > deadline)); do
  sleep 0.05
done
T kill-window -t t:gone
wait_file "$WORK/gone.rc" 10
if [ "$(cat "$WORK/gone.rc" 2>/dev/null)" = 129 ]; then echo "ok: hang-up with SIGHUP ignored: ends with 129"
else
  echo "FAIL: hang-up with SIGHUP ignored: ends with 129 (rc: $(cat "$WORK/gone.rc" 2>/dev/null))"
  FAILED=1
  pid=$(cat "$WORK/gone.pid" 2>/dev/null)
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
fi
finish
