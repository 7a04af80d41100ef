# WaitKey on a real terminal: its prompt, the end on a key and on a click, keys typed
# ahead of it.
. "$(dirname "$0")/tmux_lib.sh"
start_shell

run "$BIN/waitkey; echo rc=\$?"
check "prompt with the mouse" '^Press mouse button or key to continue\.\.\.$'
T send-keys -t t x
check "a key ends the wait, no newline after the prompt" 'continue\.\.\.rc=0$'

run "clear; $BIN/waitkey; echo rc=\$?"
check "the prompt again" 'continue\.\.\.$'
click 10 5
check "a click ends the wait" 'continue\.\.\.rc=1$'
# A release left over would be typed in front of the probe's command.
sync_shell
check_absent "the click's release does not reach the shell" '<0;10;5' 0

run "clear; sleep 0.5; $BIN/waitkey one; $BIN/waitkey two; echo rc=\$?"
T send-keys -t t -l "ab"
# The keys are echoed when the shell's sleep is still running; on a busy machine they may
# arrive only once WaitKey has the terminal. Either way each run takes one key.
check "keys typed ahead end two runs, one key each" '^(ab)?one two rc=0$'
# A key left over would be typed in front of the probe's command.
sync_shell
check "no typed-ahead key is left over" "^\\\$ echo sync-$SYNC_COUNT\$"

run "clear; PELMORA_MOUSE=0 $BIN/waitkey 'Go on'; echo rc=\$?"
check "a prompt of its own" '^Go on ?$'
T send-keys -t t Up
check "a cursor key ends it (character code 0)" '^Go on rc=0$'
finish
