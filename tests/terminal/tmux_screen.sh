# GNU screen (inside the test's tmux): Esc ends the menu with one press, no key reaches
# the shell as text, and with screen's default of no alternate screen nothing of the
# menu is left behind.
. "$(dirname "$0")/tmux_lib.sh"
printf 'startup_message off\n' >"$WORK/screenrc"
T new-session -d -x 80 -y 25 -s t \
  "env -i LANG=C.UTF-8 HOME=$WORK PATH=/usr/bin:/bin TERM=xterm-256color XDG_RUNTIME_DIR=$WORK PS1='$ ' SCREENRC=$WORK/screenrc SCREENDIR=$WORK/s screen -q bash --norc --noprofile"
T set-option -g status off
wait_for '^\$ ?$' 5 || { echo "FAIL: screen did not start"; exit 1; }

run "clear; echo before; $BIN/pelmora 10 5 Title Alpha Beta Gamma; echo esc=\$?"
check "in screen: the menu shows" 'Gamma'
T send-keys -t t Escape
check "in screen: one Esc ends the menu" '^esc=0$' 2
T send-keys -t t Down
sleep 0.3
check_absent "in screen: the next key is no text at the prompt" '\[B'
check_absent "in screen: nothing of the menu is left" 'Gamma|Title'
finish
