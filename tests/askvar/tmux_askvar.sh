# AskVar on a real terminal: typed text, visible and hidden; the terminal's modes come back
# exactly, also on Ctrl-C (130, nothing on standard output); no mouse reporting; hidden
# text never on the screen, never in the kit's last-screen file.
. "$(dirname "$0")/../terminal/tmux_lib.sh"
start_shell

same_modes() {  # DESCRIPTION
  if cmp -s "$WORK/before" "$WORK/after"; then echo "ok: $1: stty -g as before"
  else echo "FAIL: $1: stty -g differs"; FAILED=1; fi
}

mouse_off() {  # DESCRIPTION
  if [ "$(T display -p -t t '#{mouse_any_flag}')" = 0 ]; then echo "ok: $1: no mouse reporting"
  else echo "FAIL: $1: mouse reporting is on"; FAILED=1; fi
}

# Visible: the typed text shows in the field and comes back upper-cased.
run "clear; stty -g >$WORK/before; out=\$($BIN/askvar 10 5 'Your name:' NAME 20); rc=\$?; stty -g >$WORK/after; eval \"\$out\"; echo \"rc=\$rc NAME=[\$NAME]\""
check "visible: the box is up" 'Your name:'
mouse_off visible
T send-keys -t t -l "hello world"
check "visible: the text shows in the field" 'Your name: hello world'
T send-keys -t t Enter
check "visible: stored upper-cased" '^rc=0 NAME=\[HELLO WORLD\]$'
same_modes visible
check_absent "visible: the box is gone" 'Your name:'

# Hidden: nothing of the text on the screen while typing nor afterwards.
run "clear; stty -g >$WORK/before; out=\$($BIN/askvar 10 5 'Password:' PW 20 /N); rc=\$?; stty -g >$WORK/after; eval \"\$out\"; [ \"\$PW\" = S3CR3TPW ] && echo \"rc=\$rc hidden-stored\""
check "hidden: the box is up" 'Password:'
T send-keys -t t -l "s3cr3tpw"
sleep 0.3
if screen | grep -qi 's3cr3t'; then echo "FAIL: hidden: the text shows while typing"; FAILED=1
else echo "ok: hidden: nothing shows while typing"; fi
T send-keys -t t Enter
check "hidden: stored" '^rc=0 hidden-stored$'
same_modes hidden
if screen | grep -qi 's3cr3t'; then echo "FAIL: hidden: the text shows after exit"; FAILED=1
else echo "ok: hidden: nothing shows after exit"; fi
if grep -rqai 's3cr3t' "$WORK/pelmora" 2>/dev/null; then echo "FAIL: hidden: the text is in the last-screen file"; FAILED=1
else echo "ok: hidden: not in the last-screen file"; fi

# Ctrl-C: ends as interrupted, nothing on standard output, the modes back. The shell drops
# the rest of a command line whose program was ended by Ctrl-C, so the status is asked
# for at the next prompt.
run "clear; stty -g >$WORK/before; $BIN/askvar 10 5 'Name:' NAME 20 >$WORK/out"
check "ctrl-c: the box is up" 'Name:'
T send-keys -t t -l "abc"
sleep 0.1
T send-keys -t t C-c
wait_for '^\$ ?$'
run "s=\$?; stty -g >$WORK/after; echo \"rc=\$s out=\$(wc -c <$WORK/out)\""
check "ctrl-c: 130 and nothing on standard output" '^rc=130 out=0$'
same_modes ctrl-c
finish
