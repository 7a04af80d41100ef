# GNU screen (inside the test's tmux): Esc ends the menu with one press, no key reaches
# the shell as text, and with screen's default of no alternate screen nothing of the
# menu is left behind.
. "$(dirname "$0")/tmux_lib.sh"
type -P screen >/dev/null ||
  { echo "FAIL: GNU screen is not installed (bash tests/install-deps test installs it)"; exit 1; }
# screen detaches instead of ending when its terminal goes; this one ends with the test.
printf 'startup_message off\nautodetach off\n' >"$WORK/screenrc"
mkdir -m 700 "$WORK/s"
at_cleanup "env SCREENDIR=$WORK/s screen -S pelmora-test -X quit"
T new-session -d -x 80 -y 25 -s t \
  "env -i LANG=C.UTF-8 HOME=$WORK HISTFILE= PATH=/usr/bin:/bin TERM=xterm-256color XDG_RUNTIME_DIR=$WORK PS1='$ ' SCREENRC=$WORK/screenrc SCREENDIR=$WORK/s screen -q -S pelmora-test bash --norc --noprofile"
T set-option -g status off
wait_for '^\$ ?$' 10 || { echo "FAIL: screen did not start"; exit 1; }

run "clear; echo before; $BIN/pelmora 10 5 Title Alpha Beta Gamma; echo esc=\$?"
check "in screen: the menu shows" 'Gamma'
T send-keys -t t Escape
check "in screen: one Esc ends the menu" '^esc=0$'
T send-keys -t t Down
# The Down reached the shell (readline takes it as history) before the probe runs.
sync_shell
check_absent "in screen: the next key is no text at the prompt" '\[B' 0
check_absent "in screen: nothing of the menu is left" 'Gamma|Title'
finish
