# Keys from the terminal's description and keypad-transmit mode; the escape delay that
# ESCDELAY and a slow line set.
. "$(dirname "$0")/tmux_lib.sh"
start_shell

# A private entry whose key strings are none of the built-in table's.
mkdir -p "$WORK/terminfo"
cat >"$WORK/pelkeys.src" <<'ENTRY'
pelkeys|a terminal with key strings of its own,
	kich1=\E[50~, kdch1=\E[51~, kf1=\E[61~, kcud1=\E[62~,
	smkx=\E[?1h\E=, rmkx=\E[?1l\E>, use=xterm-256color,
ENTRY
tic -x -o "$WORK/terminfo" "$WORK/pelkeys.src" || { echo "FAIL: tic"; exit 1; }

keypad() { T display -p -t t '#{keypad_cursor_flag}#{keypad_flag}'; }
# wait_keypad WANT: until the pane's keypad modes are WANT (cursor keys, keypad).
wait_keypad() {
  local deadline=$((SECONDS + 5))
  while ((SECONDS <= deadline)); do
    [ "$(keypad)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
check_keypad() {  # DESCRIPTION WANT
  if wait_keypad "$2"; then echo "ok: $1"
  else echo "FAIL: $1 (keypad modes $(keypad), not $2)"; FAILED=1; fi
}

run "clear; TERMINFO=$WORK/terminfo TERM=pelkeys $KEYDUMP"
wait_for 'keydump: q ends' || echo "FAIL: keydump did not start"
check_keypad "the description's smkx is sent while the kit runs" 11
T send-keys -t t -l $'\e[50~'
check "the description's Insert" 'key 5200'
T send-keys -t t -l $'\e[51~'
check "the description's Delete" 'key 5300'
T send-keys -t t -l $'\e[61~'
check "the description's F1" 'key 3B00'
T send-keys -t t -l $'\e[62;5~'
check "the description's Down, with a modifier" 'key 5000'
T send-keys -t t q
wait_for '^\$ ?$'
check_keypad "rmkx at the end" 00

# Ctrl-C ends the run through the same undo.
run "clear; TERMINFO=$WORK/terminfo TERM=pelkeys $KEYDUMP"
check_keypad "smkx again" 11
T send-keys -t t C-c
wait_for '^\$ ?$'
check_keypad "rmkx after Ctrl-C" 00

# The bytes of one key 100 ms apart (or more on a busy machine): Esc and typed text by
# default, the key itself with ESCDELAY or on a line slow enough to need the wait (at 110
# baud five bytes take 455 ms).
menu="$BIN/pelmora 10 5 Title Alpha Beta Gamma"
split_down() { wait_for '║ +Gamma'; T send-keys -t t -l $'\e'; sleep 0.1; T send-keys -t t -l '[B'; sleep 0.1; T send-keys -t t Enter; }
run "clear; $menu; echo plain=\$?"
split_down
check "split Down, default delay: Esc" '^plain=0$'
run "clear; ESCDELAY=1000 $menu; echo escdelay=\$?"
split_down
check "split Down, ESCDELAY=1000: Down, then Enter on Beta" '^escdelay=2$'
run "clear; stty 110; $menu; echo slow=\$?; stty 38400"
split_down
check "split Down at 110 baud: Down, then Enter on Beta" '^slow=2$'

# Meta as the eighth bit behind a multiplexer: "è" is Alt-H, "á" Alt-A, though code page
# 437 has both; a hot key that is the character itself keeps it.
run "clear; $menu; echo meta=\$?"
wait_for '║ +Gamma'
send_hex c3 a8
check "eighth-bit Meta: Alt-H opens the help page" 'Cursor Movement:'
T send-keys -t t Escape
check_absent "Esc closes the help page" 'Cursor Movement:'
send_hex c3 a1
check "eighth-bit Meta: Alt-A opens the about box" 'About'
T send-keys -t t Escape
check_absent "Esc closes the about box" 'About'
T send-keys -t t Escape
check "eighth-bit Meta: the menu ends with Esc" '^meta=0$'
run "clear; $BIN/pelmora 10 5 Title Alpha '~èBeta' Gamma; echo hot=\$?"
wait_for '║ +Gamma'
send_hex c3 a8
check "eighth-bit Meta: a hot key \"è\" chooses its item" '^hot=2$'
finish
