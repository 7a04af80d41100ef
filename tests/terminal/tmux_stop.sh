# Ctrl-Z and fg: the shell's lines written while the program was stopped ("[1]+ Stopped",
# the fg line) stay on the screen, and what the shell prints after the program starts
# below them.
. "$(dirname "$0")/tmux_lib.sh"
start_shell

# A menu stopped with Ctrl-Z, brought back with fg and ended with Esc. The menu is up when
# its frame shows (the command line holds its items' names too, and fg's screen still
# shows it); the next command is typed once the menu has ended, or it would be its keys.
stop_and_end_menu() {  # [SWITCH]
  run "$BIN/pelmora 10 5 Title Alpha Beta ${1:-}"
  check "the menu shows" '║ Alpha +║'
  T send-keys -t t C-z
  check "Ctrl-Z gives the shell back" '^\[1\]\+ +Stopped'
  check_absent "the menu has gone" '║ Alpha +║' 10
  run "fg"
  check "fg shows the menu again" '║ Alpha +║'
  T send-keys -t t Escape
  wait_prompt 10
}

run "clear; echo top-marker"
check "the shell is ready" '^top-marker$'
stop_and_end_menu
run 'echo rc=$?'
check "the menu ends" '^rc=0$'
check "the Stopped line survives the end" '^\[1\]\+ +Stopped'
check "and so does the fg line" '^\$ fg$'
check "the line before the program too" '^top-marker$'

# With a kept screen the shell goes on below the menu, on the last line.
run "clear"
stop_and_end_menu /Keep
run 'echo rc=$?'
check "the menu ends, kept" '^rc=0$'
check "the kept menu stays" '║ Alpha +║'
finish
