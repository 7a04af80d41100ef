# Runs programs in a private tmux server with an 80 x 25 window: keys are sent, the
# screen is captured. Sourced by the tmux_*.sh tests; $1 is the programs' folder, $2 the
# key-dump tool.
#
# The rule for every check: after an action, wait (poll with a deadline) for the state that
# proves the action took effect; a check that something is gone waits for it to go. A
# machine busy with other work can take seconds for what takes milliseconds at rest, and
# a state checked once proves nothing about the state a moment later.
#
# Everything a test starts ends with it: the tmux server, every process under its panes
# (GNU screen, shells, helper programs) and the test's folder. The tmux and screen sockets
# live in that folder, and the shell keeps no history file.
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
set -u
BIN=$1
KEYDUMP=${2:-}
for tool in tmux ps; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: $tool is not installed (bash tests/install-deps test installs it)"; exit 1; }
done
WORK=$(mktemp -d)
SOCK="pelmora-term-$$-$RANDOM"
export TMUX_TMPDIR=$WORK
T() { tmux -L "$SOCK" -f /dev/null "$@"; }
FAILED=0
# Commands a test adds for its own cleanup (at_cleanup), run before the processes are ended.
CLEANUP_HOOKS=()
at_cleanup() { CLEANUP_HOOKS+=("$1"); }

# Every process below PID, deepest last.
descendants() {
  local p
  for p in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    echo "$p"
    descendants "$p"
  done
}

cleanup() {
  trap - EXIT TERM INT HUP
  local hook pids=() p deadline
  for hook in "${CLEANUP_HOOKS[@]}"; do eval "$hook" >/dev/null 2>&1; done
  for p in $(T list-panes -a -F '#{pane_pid}' 2>/dev/null); do
    pids+=("$p" $(descendants "$p"))
  done
  [ -n "${WATCHDOG:-}" ] && pids+=("$WATCHDOG" $(descendants "$WATCHDOG"))
  T kill-server >/dev/null 2>&1
  # A process that outlives its terminal (one that ignores SIGHUP, a detached screen) is
  # ended here; the folder goes only once nothing can write into it any more.
  ((${#pids[@]})) && kill -KILL "${pids[@]}" 2>/dev/null
  deadline=$((SECONDS + 10))
  for p in "${pids[@]}"; do
    while [ -e "/proc/$p" ] && [ "$(awk '{print $3}' "/proc/$p/stat" 2>/dev/null)" != Z ] &&
      ((SECONDS < deadline)); do sleep 0.05; done
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'echo "FAIL: stopped by a signal"; exit 1' TERM INT HUP
# The test ends on its own, its processes with it, before CTest's timeout would kill it
# without the cleanup. TEST_LIMIT (seconds) may be set before this file is sourced.
( sleep "${TEST_LIMIT:-280}" >/dev/null 2>&1; echo "FAIL: the test took over ${TEST_LIMIT:-280} s"; kill -TERM $$ ) &
WATCHDOG=$!
disown "$WATCHDOG"

start_shell() {  # [TERM]
  local deadline=$((SECONDS + 20))
  # A server ended by the step before may still be going, and a session opened on its
  # socket goes with it: the session is opened again until it holds a prompt.
  while ((SECONDS <= deadline)); do
    T has-session -t t 2>/dev/null ||
      T new-session -d -x 80 -y 25 -s t \
        "env -i HOME=$WORK HISTFILE= PATH=/usr/bin:/bin TERM=${1:-xterm-256color} XDG_RUNTIME_DIR=$WORK PS1='$ ' bash --norc --noprofile" \
        2>/dev/null
    if T has-session -t t 2>/dev/null; then
      T set-option -g status off
      T resize-window -t t -x 80 -y 25 >/dev/null 2>&1
      wait_for '^\$ ?$' 2 && T has-session -t t 2>/dev/null && return 0
    else
      sleep 0.1
    fi
  done
  echo "FAIL: the shell did not start"
  exit 1
}

screen() { T capture-pane -p -t t; }

# wait_in CAPTURE REGEX [SECONDS]: until what the command CAPTURE prints has a line
# matching REGEX.
wait_in() {
  local deadline=$((SECONDS + ${3:-5}))
  while ((SECONDS <= deadline)); do
    "$1" | grep -qE -- "$2" && return 0
    sleep 0.05
  done
  return 1
}

# wait_for REGEX [SECONDS]: until the screen shows a line matching REGEX.
wait_for() { wait_in screen "$@"; }

# wait_gone REGEX [SECONDS]: until no line of the screen matches REGEX.
wait_gone() {
  local deadline=$((SECONDS + ${2:-5}))
  while ((SECONDS <= deadline)); do
    screen | grep -qE -- "$1" || return 0
    sleep 0.05
  done
  return 1
}

# wait_line N REGEX [SECONDS]: until line N of the screen (from 1) matches REGEX.
wait_line() {
  local deadline=$((SECONDS + ${3:-5}))
  while ((SECONDS <= deadline)); do
    screen | sed -n "${1}p" | grep -qE -- "$2" && return 0
    sleep 0.05
  done
  return 1
}

# wait_file FILE [SECONDS]: until FILE exists and is not empty (a command's output in it).
wait_file() {
  local deadline=$((SECONDS + ${2:-5}))
  while ((SECONDS <= deadline)); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# wait_cursor X,Y [SECONDS]: until the terminal's cursor is on cell X,Y (from 0, as tmux
# counts).
wait_cursor() {
  local deadline=$((SECONDS + ${2:-5}))
  while ((SECONDS <= deadline)); do
    [ "$(T display -p -t t '#{cursor_x},#{cursor_y}')" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# wait_idle [SECONDS]: until the shell has ended what it ran (no process below it).
wait_idle() {
  local deadline=$((SECONDS + ${1:-5})) shell_pid
  shell_pid=$(T display -p -t t '#{pane_pid}')
  while ((SECONDS <= deadline)); do
    [ -z "$(ps -o pid= --ppid "$shell_pid")" ] && return 0
    sleep 0.05
  done
  return 1
}

# wait_prompt [SECONDS]: until the shell has ended what it ran and waits at a bare prompt
# on the cursor's line.
wait_prompt() {
  local deadline=$((SECONDS + ${1:-5})) y
  wait_idle "${1:-5}" || return 1
  while ((SECONDS <= deadline)); do
    y=$(T display -p -t t '#{cursor_y}')
    screen | sed -n "$((y + 1))p" | grep -qE '^\$ ?$' && return 0
    sleep 0.05
  done
  return 1
}

# look_of_line N: line N of the screen (from 1) with its colours, as escape sequences.
look_of_line() { T capture-pane -e -p -t t | sed -n "${1}p"; }

# wait_look_changes N BEFORE [SECONDS]: until line N looks other than BEFORE (a mark or a
# bar shown only in colour).
wait_look_changes() {
  local deadline=$((SECONDS + ${3:-5}))
  while ((SECONDS <= deadline)); do
    [ "$(look_of_line "$1")" != "$2" ] && return 0
    sleep 0.05
  done
  return 1
}

run() { T send-keys -t t -l "$1"; T send-keys -t t Enter; }

# Runs COMMAND at the prompt and waits for its output line: whatever keys were still on
# their way to the shell have reached it by then (a probe for leftovers).
SYNC_COUNT=0
sync_shell() {
  SYNC_COUNT=$((SYNC_COUNT + 1))
  run "echo sync-$SYNC_COUNT"
  wait_for "^sync-$SYNC_COUNT\$" 10
}

check() {  # DESCRIPTION REGEX [SECONDS]
  if wait_for "$2" "${3:-5}"; then
    echo "ok: $1"
  else
    echo "FAIL: $1 (no line matching /$2/)"
    screen | sed 's/^/  | /'
    FAILED=1
  fi
}

# A check that something is gone waits (up to SECONDS, 5 by default) for it to go.
check_absent() {  # DESCRIPTION REGEX [SECONDS]
  if wait_gone "$2" "${3:-5}"; then
    echo "ok: $1"
  else
    echo "FAIL: $1 (a line matches /$2/)"
    screen | sed 's/^/  | /'
    FAILED=1
  fi
}

# check_at_line DESCRIPTION N REGEX [SECONDS]: line N of the screen comes to match REGEX.
check_at_line() {
  if wait_line "$2" "$3" "${4:-5}"; then
    echo "ok: $1"
  else
    echo "FAIL: $1 (line $2 does not match /$3/)"
    screen | sed 's/^/  | /'
    FAILED=1
  fi
}

# check_same DESCRIPTION FILE-A FILE-B: two outputs (stty -g) the same; FILE-B is waited for.
check_same() {
  wait_file "$3"
  if [ -s "$2" ] && cmp -s "$2" "$3"; then echo "ok: $1"
  else echo "FAIL: $1 ($(cat "$2" 2>/dev/null) / $(cat "$3" 2>/dev/null))"; FAILED=1; fi
}

# The pid of the program the shell runs in the foreground now.
child_pid() {
  local shell_pid
  shell_pid=$(T display -p -t t '#{pane_pid}')
  ps -o pid= --ppid "$shell_pid" | head -1 | tr -d ' '
}

# The pid of the innermost program the shell runs (the program under a `bash -c`).
leaf_pid() {
  local pid next
  pid=$(T display -p -t t '#{pane_pid}')
  while next=$(ps -o pid= --ppid "$pid" | head -1 | tr -d ' '); [ -n "$next" ]; do pid=$next; done
  echo "$pid"
}

# What the terminal has been left in: alternate screen, any mouse reporting, SGR mouse
# form, cursor shown; "0001" is the shell's normal terminal.
term_flags() { T display -p -t t '#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}#{cursor_flag}'; }

# The terminal comes (within a few seconds) to the shell's normal state.
check_flags() {  # DESCRIPTION
  local flags deadline=$((SECONDS + 5))
  while flags=$(term_flags); [ "$flags" != 0001 ] && ((SECONDS < deadline)); do sleep 0.05; done
  if [ "$flags" = 0001 ]; then echo "ok: $1"
  else echo "FAIL: $1 (alternate screen, mouse, SGR mouse, cursor: $flags, not 0001)"; FAILED=1; fi
}

send_hex() { T send-keys -t t -H "$@"; }
# An SGR mouse click (press and release together) at cell COL LINE, with BUTTON 0 (left,
# the default) or 2 (right).
click() { T send-keys -t t -l $'\e'"[<${3:-0};$1;$2M"$'\e'"[<${3:-0};$1;$2m"; }

# cell_of TEXT OFFSET: "x,y" (from 0, as tmux counts) of the character OFFSET characters
# into the first screen line that holds TEXT.
cell_of() {
  local LC_ALL=C.UTF-8 y=0 line
  while IFS= read -r line; do
    if [[ $line == *"$1"* ]]; then
      local before=${line%%"$1"*}
      echo "$((${#before} + $2)),$y"
      return
    fi
    ((++y))
  done < <(screen)
}

finish() { exit "$FAILED"; }
