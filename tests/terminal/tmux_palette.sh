# The sixteen colours on terminals that take more: the PC's own (from xterm's 256-colour
# table, or exactly in direct colour), the terminal's palette where it takes no more or
# PELMORA_PALETTE=terminal asks for it. The colours are read back as tmux holds them.
. "$(dirname "$0")/tmux_lib.sh"
start_shell

# An entry that says it takes direct colour (the RGB flag).
mkdir -p "$WORK/terminfo"
printf 'pelrgb|a terminal of direct colour,\n\tRGB, use=xterm-256color,\n' >"$WORK/pelrgb.src"
tic -x -o "$WORK/terminfo" "$WORK/pelrgb.src" || { echo "FAIL: tic"; exit 1; }

menu="$BIN/pelmora 10 5 Title Alpha Beta Gamma"
colours() { T capture-pane -e -p -t t; }
# wait_colours REGEX: until the screen's colour codes (as tmux reports them) match REGEX.
wait_colours() { wait_in colours "$1"; }
# shows DESCRIPTION ENV CODE...: the menu run with ENV shows each CODE among its colours
# (its bar is blue on cyan, its window light grey); Esc ends it.
shows() {
  local what=$1 env=$2 code
  shift 2
  run "clear; $env $menu; echo rc=\$?"
  check "the menu ($what)" '║ +Gamma'
  for code in "$@"; do
    if wait_colours "$E\[${code}m"; then echo "ok: $what: ESC [ ${code} m"
    else
      echo "FAIL: $what: no ESC [ ${code} m among the screen's colours"
      colours | sed -n 6,9p | cat -v | sed 's/^/  | /'
      FAILED=1
    fi
  done
  T send-keys -t t Escape
  check "the menu ends ($what)" '^rc=0$'
}

E=$'\e'
shows "256 colours" "" "38;5;19" "48;5;37" "48;5;248"
shows "direct colour by the entry" "TERMINFO=$WORK/terminfo TERM=pelrgb" \
  "38;2;0;0;170" "48;2;0;170;170" "48;2;170;170;170"
shows "direct colour by COLORTERM" "COLORTERM=truecolor" \
  "38;2;0;0;170" "48;2;0;170;170" "48;2;170;170;170"
shows "the terminal's palette asked for" "COLORTERM=truecolor PELMORA_PALETTE=terminal" 34 46 47
shows "a terminal of eight colours" "TERM=xterm" 34 46 47

# A value that names no palette is said to be, and ignored.
run "clear; PELMORA_PALETTE=vga $menu; echo rc=\$?"
check "the menu with a bad PELMORA_PALETTE" '║ +Gamma'
if wait_colours "${E}\[48;5;248m"; then echo "ok: the bad value is ignored"
else echo "FAIL: the bad value changed the colours"; FAILED=1; fi
T send-keys -t t Escape
check "the menu ends" '^rc=0$'
check "the bad value is named on standard error" "^pelmora: PELMORA_PALETTE: not pc or terminal: 'vga'$"
finish
