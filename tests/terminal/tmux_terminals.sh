# Terminals other than a colour xterm: one that cannot place its cursor, one without an
# alternate screen, an 8-bit codeset, Meta sent as the eighth bit, and a held Esc that
# arrives together with the next key.
. "$(dirname "$0")/tmux_lib.sh"
start_shell
menu="$BIN/pelmora 10 5 Title Alpha Beta Gamma"

run "clear; TERM=dumb $menu; echo dumb=\$?"
check "dumb terminal: no display, exit code 255" '^dumb=255$'
check "dumb terminal: says why" 'cannot place its cursor'

# Meta as the eighth bit in a UTF-8 terminal ("ã" for Alt-C): Alt-C.
run "clear; $KEYDUMP"
check "keydump starts" 'keydump: q ends'
send_hex c3 a3
check "eighth-bit Meta: Alt-C" 'key 2E00 alt'
T send-keys -t t q
wait_prompt

# An 8-bit codeset: the window's lines through the line-drawing set (tmux shows them as
# single lines), no UTF-8 bytes.
run "clear; PELMORA_CHARSET=latin1 $menu"
check "latin1: the title" 'Title'
check "latin1: lines from the line-drawing set" 'lq.*Title q+k$'
check_absent "latin1: no UTF-8 double lines" '[╔═╗]'
T send-keys -t t Escape
wait_prompt

# Esc held back and sent with the next key (GNU screen with the mouse on): Esc ends the
# menu, and nothing of the Down after it is typed into the shell.
run "clear; $menu; echo held=\$?"
check "held Esc: the menu shows" 'Gamma'
send_hex 1b 1b 5b 42
check "held Esc: the menu ends" '^held=0$'
# A tail left over would be typed in front of the probe's command.
sync_shell
check_absent "held Esc: no tail of the next key at the prompt" '\[B' 0

# No alternate screen (the Linux console, GNU screen's default, xterm's titeInhibit):
# what the menu drew is erased at the end and the script's next line starts clean.
T set-option -g alternate-screen off
run "clear; echo before; $menu; echo after=\$?"
check "no alternate screen: the menu shows" 'Gamma'
T send-keys -t t Escape
check "no alternate screen: the script goes on" '^after=0$'
check_absent "no alternate screen: nothing of the menu is left" 'Gamma|Title'
T set-option -g alternate-screen on

# A terminal smaller than 80 x 25: the view follows the menu's window, and a click lands
# on the item shown under it.
T resize-window -t t -x 60 -y 15
run "clear; $BIN/pelmora 30 16 Title Alpha Beta Gamma; echo small=\$?"
check "small terminal: the menu low on the screen shows" 'Gamma'
# The hidden cursor rests on the highlighted item: the first click has moved the bar
# when the cursor stands on Beta.
click 34 10
if wait_cursor "$(cell_of Beta 0)"; then echo "ok: small terminal: a click moves the bar"
else echo "FAIL: small terminal: a click moves the bar"; screen | sed 's/^/  | /'; FAILED=1; fi
click 34 10
check "small terminal: a click on the second row shown moves the bar there, a second chooses Beta" '^small=2$'
finish
