# Pelmora in a real terminal (tmux, 80 x 25): arrows and Enter, a raw SGR click, the
# screen given back, and /Keep leaving the menu on it. $1 is the programs' folder.
. "$(dirname "$0")/../terminal/tmux_lib.sh" "$1" ""
start_shell

MENU="$BIN/pelmora 10 5 Tools ~Alpha ~Beta ~Gamma ~Delta"

run "echo marker-before; $MENU; echo rc=\$?"
check "the menu shows" '╔═\[■\]'
T send-keys -t t Down Down Enter
check "Down, Down, Enter: the third item's code" '^rc=3$'
check "the screen is as before" '^marker-before$'
check_absent "nothing of the menu is left" '║ Alpha'

run "clear; $MENU; echo rc=\$?"
check "the menu shows again" '║ Beta'
# The menu at line 5 has its items from line 8: line 9 is the second item's row. A press
# and release there moves the bar; a second click chooses.
click 15 9
if wait_cursor "$(cell_of Beta 0)"; then echo "ok: a click on an item moves the bar there"
else echo "FAIL: a click on an item moves the bar there"; screen | sed 's/^/  | /'; FAILED=1; fi
click 15 9
check "a raw SGR click on an item chooses it" '^rc=2$'

run "clear; $MENU /Keep; echo rc=\$?"
check "the menu shows with /Keep" '║ Delta'
T send-keys -t t Escape
check "Esc: 0" '^rc=0$'
check "the menu stays on the screen" '║ Delta'
check "its close box gives way to the frame line" '╔═══════ Tools'
finish
