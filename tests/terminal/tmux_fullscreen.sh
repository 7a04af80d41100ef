# The full-screen path: keys and clicks decoded from what tmux sends, the screen given
# back or kept, the last screen found by the next run, resize and Ctrl-Z.
. "$(dirname "$0")/tmux_lib.sh"
start_shell

run "echo marker-one; $KEYDUMP"
check "takes over the screen" 'keydump: q ends.*mouse present'
T send-keys -t t Up;      check "Up" 'key 4800$'
T send-keys -t t F1;      check "F1" 'key 3B00$'
T send-keys -t t PPage;   check "PgUp" 'key 4900$'
T send-keys -t t M-x;     check "Alt-x" 'key 2D00 alt$'
T send-keys -t t Escape;  check "a lone Esc" 'key 011B$'
T send-keys -t t -l "é";  check "UTF-8 to code page 437" 'key 0082$'
T send-keys -t t Enter;   check "Enter" 'key 1C0D$'
T send-keys -t t -l $'\e[<0;10;5M'
check "a press: button and pixel position" 'mouse x=72 y=32 buttons=1'
T send-keys -t t -l $'\e[<32;12;6M'
check "a drag" 'mouse x=88 y=40 buttons=1'
T send-keys -t t -l $'\e[<0;12;6m'
check "the release" 'mouse x=88 y=40 buttons=0'

T resize-window -t t -x 40 -y 10
T send-keys -t t Down
check "a small terminal shows the top-left part and keeps working" 'key 5000'
T resize-window -t t -x 80 -y 25
check "back to 80 x 25: all of it again" 'start line 1'

T send-keys -t t C-z
check "Ctrl-Z gives the shell back" 'Stopped'
run "fg"
check "fg redraws" 'keydump: q ends'
T send-keys -t t q
wait_prompt
run 'echo rc=$?'
check "q ends it" '^rc=0$'
check "the screen is as before" '^marker-one$'
check_absent "nothing of it is left" 'keydump: q ends'

run "clear; $KEYDUMP --keep; $KEYDUMP"
check "first run" 'keydump: q ends'
T send-keys -t t q
check "the second run starts from the screen the first kept" 'start line 1:  keydump: q ends'
T send-keys -t t q
check "the kept screen stays on the normal screen" '^ keydump: q ends'
finish
