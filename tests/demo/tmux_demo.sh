# The demo in a real terminal, its speed set on the pane's tty with stty: on a fast line the
# menu has its backdrop; on one slower than 19200 baud it has none, and the copy of the menu
# the demo draws from is gone once the demo ends, by Esc or by Ctrl-C.
. "$(dirname "$0")/../terminal/tmux_lib.sh"
DEMO=$(cd "$(dirname "$0")/../../examples" && pwd)/demo.sh
TMP=$WORK/tmp
mkdir "$TMP"
start_shell

# The backdrop's checkerboard; the window's rows are framed, so the key bar on line 25
# shows once the whole first frame has been drawn.
board='▓▓▓▓▓▓▓▓▓▓'
menu_up() {  # DESCRIPTION
  check "$1: the menu is up" '║ Count this script.s lines'
  check_at_line "$1: the key bar is drawn" 25 'F1 Help'
}
left_in_tmp() { ls -A "$TMP"; }
check_tmp() {  # DESCRIPTION WANTED-COUNT
  local deadline=$((SECONDS + 5)) n
  while n=$(left_in_tmp | wc -l); [ "$n" != "$2" ] && ((SECONDS < deadline)); do sleep 0.05; done
  if [ "$n" = "$2" ]; then echo "ok: $1"
  else echo "FAIL: $1 ($n files in TMPDIR: $(left_in_tmp | tr '\n' ' '))"; FAILED=1; fi
}

# speed | what the menu shows | which check | files in TMPDIR while it is up
while IFS='|' read -r speed name how files; do
  run "clear; stty $speed; TMPDIR=$TMP $DEMO $BIN; echo rc=\$?"
  menu_up "$speed baud"
  if [ "$how" = shows ]; then check "$speed baud: $name" "$board"
  else check_absent "$speed baud: $name" "$board" 0; fi
  if [ "$files" = 0 ]; then check_tmp "$speed baud: no temporary menu file while the menu is up" 0
  else check_tmp "$speed baud: the temporary menu file is there while the menu is up" 1; fi
  T send-keys -t t Escape
  check "$speed baud: Esc ends the demo with 0" '^rc=0$'
  check_tmp "$speed baud: no temporary file after Esc" 0
done <<'EOF'
38400|the backdrop shows|shows|0
19200|the backdrop shows|shows|0
9600|no backdrop|absent|1
EOF

# Ctrl-C ends the demo with its menu: the copy goes with it.
run "clear; stty 9600; TMPDIR=$TMP $DEMO $BIN"
menu_up "9600 baud, Ctrl-C"
check_tmp "9600 baud, Ctrl-C: the temporary menu file is there while the menu is up" 1
T send-keys -t t C-c
if wait_prompt 10; then echo "ok: 9600 baud: Ctrl-C ends the demo"
else echo "FAIL: 9600 baud: Ctrl-C ends the demo"; FAILED=1; fi
check_tmp "9600 baud: no temporary file after Ctrl-C" 0
finish
