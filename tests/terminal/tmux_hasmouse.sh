# HasMouse on a real terminal: 1 in an xterm-like terminal, 0 when the mouse is turned off
# or the terminal reports none.
. "$(dirname "$0")/tmux_lib.sh"
start_shell
run "$BIN/hasmouse; echo a=\$?"
check "xterm-like terminal: 1" '^a=1$'
run "PELMORA_MOUSE=0 $BIN/hasmouse; echo b=\$?"
check "PELMORA_MOUSE=0: 0" '^b=0$'
run "TERM=vt100 $BIN/hasmouse; echo c=\$?"
check "a terminal without mouse reporting: 0" '^c=0$'
run "PELMORA_MOUSE=0 $BIN/waitkey; echo d=\$?"
check "WaitKey without a mouse" '^Press key to continue\.\.\.$'
T send-keys -t t y
check "ends with the key's character code" 'continue\.\.\.d=121$'
finish
