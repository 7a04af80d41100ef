# Runs programs in a private tmux server with an 80 x 25 window: keys are sent, the
# screen is captured. Sourced by the tmux_*.sh tests; $1 is the programs' folder, $2 the
# key-dump tool.
set -u
BIN=$1
KEYDUMP=$2
WORK=$(mktemp -d)
SOCK="pelmora-term-$$-$RANDOM"
T() { tmux -L "$SOCK" -f /dev/null "$@"; }
cleanup() { T kill-server >/dev/null 2>&1; rm -rf "$WORK"; }
trap cleanup EXIT
FAILED=0

start_shell() {  # [TERM]
  T new-session -d -x 80 -y 25 -s t \
    "env -i HOME=$WORK PATH=/usr/bin:/bin TERM=${1:-xterm-256color} XDG_RUNTIME_DIR=$WORK PS1='$ ' bash --norc --noprofile"
  T set-option -g status off
  T resize-window -t t -x 80 -y 25 >/dev/null 2>&1
  wait_for '^\$ ?$' 5 || { echo "shell did not start"; exit 1; }
}

screen() { T capture-pane -p -t t; }

# wait_for REGEX [SECONDS]: until the screen shows a line matching REGEX.
wait_for() {
  local deadline=$((SECONDS + ${2:-5}))
  while ((SECONDS <= deadline)); do
    screen | grep -qE -- "$1" && return 0
    sleep 0.05
  done
  return 1
}

run() { T send-keys -t t -l "$1"; T send-keys -t t Enter; }

check() {  # DESCRIPTION REGEX [SECONDS]
  if wait_for "$2" "${3:-5}"; then
    echo "ok: $1"
  else
    echo "FAIL: $1 (no line matching /$2/)"
    screen | sed 's/^/  | /'
    FAILED=1
  fi
}

check_absent() {  # DESCRIPTION REGEX
  if screen | grep -qE -- "$2"; then
    echo "FAIL: $1 (a line matches /$2/)"
    screen | sed 's/^/  | /'
    FAILED=1
  else
    echo "ok: $1"
  fi
}

# The pid of the program the shell runs in the foreground now.
child_pid() {
  local shell_pid
  shell_pid=$(T display -p -t t '#{pane_pid}')
  ps -o pid= --ppid "$shell_pid" | head -1 | tr -d ' '
}

# What the terminal has been left in: alternate screen, any mouse reporting, SGR mouse
# form, cursor shown; "0001" is the shell's normal terminal.
term_flags() { T display -p -t t '#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}#{cursor_flag}'; }

check_flags() {  # DESCRIPTION
  local flags
  flags=$(term_flags)
  if [ "$flags" = 0001 ]; then echo "ok: $1"
  else echo "FAIL: $1 (alternate screen, mouse, SGR mouse, cursor: $flags, not 0001)"; FAILED=1; fi
}

send_hex() { T send-keys -t t -H "$@"; }
# An SGR mouse click (press and release together) at cell COL LINE, with BUTTON 0 (left,
# the default) or 2 (right).
click() { T send-keys -t t -l $'\e'"[<${3:-0};$1;$2M"$'\e'"[<${3:-0};$1;$2m"; }

finish() { exit "$FAILED"; }
