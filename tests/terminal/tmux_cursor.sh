# While a list waits, the terminal's cursor stays hidden but rests on the highlighted
# item, at its hot key or else its first character, where screen readers and braille
# displays that follow the cursor look: Pelmora's menu and DirPick's list, after a Down.
. "$(dirname "$0")/tmux_lib.sh"
start_shell

check_cursor() {  # DESCRIPTION TEXT OFFSET
  local want got flag
  want=$(cell_of "$2" "$3")
  # The cursor is placed in the frame after the bar's, so give it a moment.
  wait_cursor "$want"
  got=$(T display -p -t t '#{cursor_x},#{cursor_y}')
  flag=$(T display -p -t t '#{cursor_flag}')
  if [ -n "$want" ] && [ "$got" = "$want" ] && [ "$flag" = 0 ]; then
    echo "ok: $1"
  else
    echo "FAIL: $1 (cursor at $got, shown $flag; want $want, hidden)"
    screen | sed 's/^/  | /'
    FAILED=1
  fi
}

# The hot key of "Be~ta" is its t; Gamma marks none, so its first character.
run "clear; $BIN/pelmora 10 5 Title Al~pha Be~ta Gamma; echo rc=\$?"
check "the menu shows" 'Beta'
T send-keys -t t Down
check_cursor "menu: on the hot key of the item the bar moved to" 'Beta' 2
T send-keys -t t Down
check_cursor "menu: on the first character of an item without a hot key" 'Gamma' 0
T send-keys -t t Home
check_cursor "menu: Home, on the first item's hot key" 'Alpha' 2
T send-keys -t t Escape
check "the menu ends" '^rc=0$'

mkdir -p "$WORK/files"
touch "$WORK/files/alpha.txt" "$WORK/files/beta.txt" "$WORK/files/gamma.txt"
run "clear; $BIN/dirpick 10 5 '$WORK/files/*' $WORK/sel; echo rc=\$?"
check "the file list shows" '║ beta\.txt'
T send-keys -t t Down
check_cursor "file list: on the first character of the name the bar moved to" 'beta.txt' 0
T send-keys -t t End
check_cursor "file list: End, on the last name" 'gamma.txt' 0
T send-keys -t t Escape
check "the file list ends" '^rc='
finish
