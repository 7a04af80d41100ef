# DirPick in a real terminal (tmux, 80 x 25): two files marked with the mouse and F10, an
# Esc typed before the folder is read, and the terminal given back exactly after F10, Esc,
# Ctrl-C and SIGTERM. $1 is the programs' folder.
. "$(dirname "$0")/../terminal/tmux_lib.sh" "$1" ""
start_shell
mkdir -p "$WORK/files"
touch "$WORK/files/alpha.txt" "$WORK/files/beta.txt" "$WORK/files/gamma.txt"
PICK="$BIN/dirpick 10 5 '$WORK/files/*' $WORK/sel"

# end_with NAME KEYS|TERM EXIT-CODE: starts DirPick, ends it, and compares the
# terminal's modes and screen with what they were.
end_with() {
  rm -f "$WORK/before" "$WORK/after"
  run "clear; echo marker-$1; stty -g >$WORK/before; $PICK"
  if ! wait_for '╚═ F1:Help ═ F10:Cont'; then
    echo "FAIL: $1: the window did not show"; screen | sed 's/^/  | /'; FAILED=1; return
  fi
  case $2 in
    TERM) kill -TERM "$(child_pid)" ;;
    *) T send-keys -t t $2 ;;
  esac
  wait_prompt
  # The status is asked for at the next prompt: a shell drops the rest of a command line
  # whose program was ended by Ctrl-C.
  run "s=\$?; stty -g >$WORK/after; echo rc=\$s"
  check "$1: exit code $3" "^rc=$3\$"
  check_same "$1: stty -g as before" "$WORK/before" "$WORK/after"
  check "$1: the shell's screen is back" "^marker-$1\$"
  check_absent "$1: nothing of the window is left" 'Select File'
}

# The window at column 10, line 5 has its rows on lines 8 to 10 from column 13. The bar
# starts on the first row, so a click there marks it; a click on the third row moves the
# bar, a second one marks it.
# Each click is seen before the next is sent (a press and release read together with the
# next click's would be one click): a mark shows in the row's colours, the bar's place in
# the cursor that rests on it.
marked() {  # DESCRIPTION LINE BEFORE
  if wait_look_changes "$2" "$3"; then echo "ok: $1"
  else echo "FAIL: $1"; screen | sed 's/^/  | /'; FAILED=1; fi
}
rm -f "$WORK/sel"
run "clear; $PICK; echo rc=\$?; cat $WORK/sel"
check "the window shows the files" '║ beta\.txt'
look=$(look_of_line 8)
click 15 8
marked "a click on the bar's row marks it" 8 "$look"
click 15 10
if wait_cursor "$(cell_of gamma.txt 0)"; then echo "ok: a click on the third row moves the bar there"
else echo "FAIL: a click on the third row moves the bar there"; FAILED=1; fi
look=$(look_of_line 10)
click 15 10
marked "a second click marks it" 10 "$look"
T send-keys -t t F10
check "F10 after two marks: 1" '^rc=1$'
check "the first marked name" '^alpha\.txt$'
check "the second marked name" '^gamma\.txt$'
check_absent "the unmarked one is not written" '^beta\.txt$'

# Space marks as Ins does (keyboards without Ins).
rm -f "$WORK/sel"
run "clear; $PICK; echo rc=\$?; cat $WORK/sel"
check "the window shows again" '║ beta\.txt'
look=$(look_of_line 8)
T send-keys -t t Space
marked "Space marks the bar's row" 8 "$look"
T send-keys -t t F10
check "F10 after Space: 1" '^rc=1$'
check "the name marked with Space" '^alpha\.txt$'

# An Esc typed before the folder has been read ends DirPick as it ends the window, but
# without showing it: the user of a big folder does not wait for the rest of it. The
# command line holds DirPick back until the Esc is in the terminal's queue. Everything the
# pane is sent is kept, so a window shown and taken down again is seen.
rm -f "$WORK/sel" "$WORK/shown"
T pipe-pane -t t "cat >'$WORK/shown'"
run "clear; stty -icanon -echo; echo held; for i in \$(seq 1000); do read -t 0 && break; sleep 0.01; done; $PICK; echo rc-ahead=\$?; stty icanon echo"
# The Esc goes once echo is off, so the line discipline does not echo it as ^[.
wait_for '^held$' 10
T send-keys -t t Escape
check "an Esc typed ahead: 0" '^rc-ahead=0$'
T pipe-pane -t t
if grep -aq 'Select File' "$WORK/shown"; then
  echo "FAIL: an Esc typed ahead: the window was shown"; FAILED=1
else
  echo "ok: an Esc typed ahead: no window shown"
fi
[ -e "$WORK/sel" ] && { echo "FAIL: an Esc typed ahead: a selection file was written"; FAILED=1; }
wait_prompt

end_with f10 "IC F10" 1
end_with esc Escape 0
end_with ctrl-c C-c 130
end_with sigterm TERM 143
finish
