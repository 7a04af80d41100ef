# Ctrl-Z and fg: the shell's lines written while the program was stopped ("[1]+ Stopped",
# the fg line) stay on the screen, and what the shell prints after the program starts
# below them.
. "$(dirname "$0")/tmux_lib.sh"
start_shell

run "clear; echo top-marker"
check "the shell is ready" '^top-marker$'
run "$BIN/pelmora 10 5 Title Alpha Beta"
check "the menu shows" 'Alpha'
T send-keys -t t C-z
check "Ctrl-Z gives the shell back" '^\[1\]\+ +Stopped'
run "fg"
check "fg shows the menu again" 'Alpha'
T send-keys -t t Escape
wait_prompt 10
run 'echo rc=$?'
check "the menu ends" '^rc=0$'
check "the Stopped line survives the end" '^\[1\]\+ +Stopped'
check "and so does the fg line" '^\$ fg$'
check "the line before the program too" '^top-marker$'

# With a kept screen the shell goes on below the menu, on the last line.
run "clear"
run "$BIN/pelmora 10 5 Title Alpha Beta /Keep"
check "the menu shows" 'Alpha'
T send-keys -t t C-z
check "Ctrl-Z gives the shell back" '^\[1\]\+ +Stopped'
run "fg"
check "fg shows the menu again" 'Alpha'
T send-keys -t t Escape
# Typed before the menu has ended, the command would be the menu's keys.
wait_prompt 10
run 'echo rc=$?'
check "the menu ends, kept" '^rc=0$'
check "the kept menu stays" 'Alpha'
finish
