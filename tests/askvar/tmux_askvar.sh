# AskVar on a real terminal: typed text, visible and hidden; the terminal's modes come back
# exactly, also on Ctrl-C (130, nothing on standard output); no mouse reporting; hidden
# text never on the screen, never in the kit's last-screen file; the user's cursor shape
# given back by the description's reset once Ins showed the block, untouched without.
. "$(dirname "$0")/../terminal/tmux_lib.sh"
start_shell

mouse_off() {  # DESCRIPTION
  if [ "$(T display -p -t t '#{mouse_any_flag}')" = 0 ]; then echo "ok: $1: no mouse reporting"
  else echo "FAIL: $1: mouse reporting is on"; FAILED=1; fi
}

# The box is up when its framed prompt line shows: the command line just typed holds the
# prompt's text too, but never the frame. Only then does AskVar have the terminal, so no
# key goes out before (the terminal would echo it).
box_up() {  # DESCRIPTION PROMPT
  check "$1" "║ $2 +║"
}

# Visible: the typed text shows in the field and comes back upper-cased.
rm -f "$WORK/before" "$WORK/after"
run "clear; stty -g >$WORK/before; out=\$($BIN/askvar 10 5 'Your name:' NAME 20); rc=\$?; stty -g >$WORK/after; eval \"\$out\"; echo \"rc=\$rc NAME=[\$NAME]\""
box_up "visible: the box is up" 'Your name:'
mouse_off visible
T send-keys -t t -l "hello world"
check "visible: the text shows in the field" '║ Your name: hello world +║'
T send-keys -t t Enter
check "visible: stored upper-cased" '^rc=0 NAME=\[HELLO WORLD\]$'
check_same "visible: stty -g as before" "$WORK/before" "$WORK/after"
check_absent "visible: the box is gone" 'Your name:'

# Hidden: nothing of the text on the screen while typing nor afterwards. The cursor moving
# on by the eight characters shows they were taken.
rm -f "$WORK/before" "$WORK/after"
run "clear; stty -g >$WORK/before; out=\$($BIN/askvar 10 5 'Password:' PW 20 /N); rc=\$?; stty -g >$WORK/after; eval \"\$out\"; [ \"\$PW\" = S3CR3TPW ] && echo \"rc=\$rc hidden-stored\""
box_up "hidden: the box is up" 'Password:'
start=$(T display -p -t t '#{cursor_x}')
T send-keys -t t -l "s3cr3tpw"
if wait_cursor "$((start + 8)),$(T display -p -t t '#{cursor_y}')"; then echo "ok: hidden: the keys are taken"
else echo "FAIL: hidden: the keys are taken (the cursor did not move on by 8)"; FAILED=1; fi
check_absent "hidden: nothing shows while typing" '[sS]3[cC][rR]3[tT]' 0
T send-keys -t t Enter
check "hidden: stored" '^rc=0 hidden-stored$'
check_same "hidden: stty -g as before" "$WORK/before" "$WORK/after"
check_absent "hidden: nothing shows after exit" '[sS]3[cC][rR]3[tT]' 0
if grep -rqai 's3cr3t' "$WORK/pelmora" 2>/dev/null; then echo "FAIL: hidden: the text is in the last-screen file"; FAILED=1
else echo "ok: hidden: not in the last-screen file"; fi

# Ctrl-C: ends as interrupted, nothing on standard output, the modes back. The shell drops
# the rest of a command line whose program was ended by Ctrl-C, so the status is asked
# for at the next prompt.
rm -f "$WORK/before" "$WORK/after"
run "clear; stty -g >$WORK/before; $BIN/askvar 10 5 'Name:' NAME 20 >$WORK/out"
box_up "ctrl-c: the box is up" 'Name:'
T send-keys -t t -l "abc"
check "ctrl-c: the text shows" '║ Name: abc +║'
T send-keys -t t C-c
wait_prompt
run "s=\$?; stty -g >$WORK/after; echo \"rc=\$s out=\$(wc -c <$WORK/out)\""
check "ctrl-c: 130 and nothing on standard output" '^rc=130 out=0$'
check_same "ctrl-c: stty -g as before" "$WORK/before" "$WORK/after"
# The cursor's shape: Ins shows the insert cursor as a block, and the end gives the user's
# own shape back with the description's reset (Se), never ESC [ 0 SP q, which xterm and
# urxvt take for a blinking block. Where Ins was never used no shape is sent at all. A
# private entry's Se of its own shows that the reset is the description's.
mkdir -p "$WORK/terminfo"
printf 'pelshape|xterm with a cursor reset of its own,\n\tSe=\\E[4 q, use=xterm-256color,\n' \
  >"$WORK/pelshape.src"
tic -x -o "$WORK/terminfo" "$WORK/pelshape.src" || { echo "FAIL: tic"; exit 1; }
# shapes NAME KEYS...: AskVar run with KEYS typed and Enter; SHAPES: the cursor-shape
# sequences it sent, in order, each as its number ("2 4").
shapes() {
  local name=$1 deadline
  shift
  rm -f "$WORK/shape"
  T pipe-pane -t t -o "cat >$WORK/shape"
  run "clear; TERMINFO=$WORK/terminfo TERM=pelshape $BIN/askvar 10 5 'Shape:' SHAPE 20 >/dev/null; echo \"shape:$name\""
  box_up "shape, $name: the box is up" 'Shape:'
  T send-keys -t t "$@"
  check "shape, $name: the text shows" '║ Shape: ab +║'
  T send-keys -t t Enter
  check "shape, $name: AskVar ended" "^shape:$name\$"
  # The pane's bytes reach the file a little after the screen shows them (the command
  # line holds the name in quotes, the output without).
  deadline=$((SECONDS + 5))
  until grep -qa "shape:$name"$'\r' "$WORK/shape" 2>/dev/null || ((SECONDS > deadline)); do
    sleep 0.05
  done
  T pipe-pane -t t
  SHAPES=$(grep -ao $'\e\\[[0-9]* q' "$WORK/shape" | tr -dc '0-9\n' | tr '\n' ' ')
  SHAPES=${SHAPES% }
}
shapes plain a b
if [ -z "$SHAPES" ]; then echo "ok: shape, plain: no cursor shape sent"
else echo "FAIL: shape, plain: cursor shapes sent where Ins was never used: $SHAPES"; FAILED=1; fi
shapes insert IC a b
if [ "$SHAPES" = "2 4" ]; then echo "ok: shape, insert: the block, then the description's reset"
else echo "FAIL: shape, insert: the shapes sent were [$SHAPES], not [2 4]"; FAILED=1; fi
finish
