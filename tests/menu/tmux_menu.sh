#!/usr/bin/env bash
# Pelmora's start and end in a real terminal (tmux, 80 x 25): a menu file that cannot be
# opened is reported where the shell's cursor stands, with nothing cleared; the cursor ends
# at its start column on the #ExitY line, or on its start line with #ExitY 0. $1 is the
# programs' folder.
. "$(dirname "$0")/../terminal/tmux_lib.sh" "$1" ""
start_shell

# line N of the screen
line() { screen | sed -n "${1}p"; }
check_line() {  # DESCRIPTION N EXPECTED
  local deadline=$((SECONDS + 5))
  until [ "$(line "$2")" = "$3" ] || ((SECONDS > deadline)); do sleep 0.05; done
  if [ "$(line "$2")" = "$3" ]; then
    echo "ok: $1"
  else
    echo "FAIL: $1 (line $2 is not \"$3\")"
    screen | sed 's/^/  | /'
    FAILED=1
  fi
}

run "clear; echo kept-1; echo kept-2; $BIN/pelmora @$WORK/none.mnu /Keep; echo rc=\$?"
# The shell's cursor stands at the start of line 3.
check_line "the message starts on the line below the cursor" 4 \
  "Pelmora error: Cannot open input file \"$WORK/none.mnu\"."
check_line "what the shell wrote stays" 2 "kept-2"
check_line "the cursor's line is left as it was" 3 ""
check_line "the exit code is 0, on the line below the message" 5 "rc=0"

printf '#ExitY 7\n30\n12\nKept\nOne\nTwo\n' >"$WORK/exit7.mnu"
run "clear; printf abc; $BIN/pelmora @$WORK/exit7.mnu /Keep; echo X"
check "the menu shows" '║ Two'
T send-keys -t t Enter
check_line "#ExitY 7: line 7, at the start column" 7 "   X"
check "/Keep: the menu stays" '║ Two'

printf '#ExitY 0\n30\n12\nKept\nOne\nTwo\n' >"$WORK/exit0.mnu"
run "clear; echo one; printf ab; $BIN/pelmora @$WORK/exit0.mnu /Keep; echo X"
check "the menu shows again" '╔═\[■\]'
T send-keys -t t Enter
check_line "#ExitY 0: the start line, at the start column" 2 "  X"
check "/Keep: the menu stays again" '║ Two'
finish
