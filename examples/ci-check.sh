#!/usr/bin/env bash
# Tests examples/report.sh the way a CI job tests a script that uses the kit: no
# terminal, keys from a script, the screen photographed.
#   examples/ci-check.sh [BIN_DIR]     (the kit's programs from BIN_DIR, else from PATH)
# PELMORA_DISPLAY=headless replaces the terminal. Every interactive program of the script
# reads the keys in PELMORA_KEYS from their start, and a `shot` among them photographs
# the screen to PELMORA_SHOT-1.scr (4096 bytes: 2000 cells of character and attribute)
# and, beside it, PELMORA_SHOT-1.txt: the same screen as 25 lines of UTF-8 text.
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
set -u
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] && export PATH="$1:$PATH"
export PELMORA_DISPLAY=headless
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'one\ntwo\nthree\n' > "$work/short.txt"
printf 'tea at four\n' > "$work/notes.txt"
failures=0

# check NAME EXPECTED ACTUAL
check() {
  if [ "$2" = "$3" ]; then echo "ok   $1"
  else echo "FAIL $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}

# The text of screen line N (1 to 25) in a photograph's text form.
screen_line() { sed -n "$2p" "${1%.scr}.txt"; }

# Enter chooses "Count lines" in the menu and ends the pause as well.
out=$(PELMORA_KEYS="Enter" "$here/report.sh" "$work/short.txt")
check "count lines" "short.txt has 10 lines or fewer.
Press a key... " "$out"

# Down, then Enter: the second item; the pause ends on the first key it reads (Down).
out=$(PELMORA_KEYS="Down Enter" "$here/report.sh" "$work/short.txt")
check "first line" "First line: one
Press a key... " "$out"

# Every program of the script reads the same keys from their start: give keys that each
# one takes as meant. The hot key p chooses "Pick text files"; DirPick ignores the letter,
# marks the first file with Ins and writes the selection with F10; the pause ends on p.
out=$(PELMORA_KEYS="p Ins F10" "$here/report.sh" "$work/short.txt")
check "pick files" "Picked: notes.txt
Press a key... " "$out"

# Esc in DirPick writes nothing.
out=$(PELMORA_KEYS="p Ins Esc" "$here/report.sh" "$work/short.txt")
check "pick nothing" "Nothing picked.
Press a key... " "$out"

# The hot key a chooses "Add a note"; AskVar types that a too, so Home goes back over it
# before the text. Quotes, $(...) and backquotes come back as typed (upper-cased), never
# run by eval.
out=$(PELMORA_KEYS="a Home \"it's \$(id); \`id\`\" Enter" "$here/report.sh" "$work/short.txt")
check "note" "Note: IT'S \$(ID); \`ID\`
Press a key... " "$out"

# The hot key x leaves; a photograph taken before shows the menu's title and items.
out=$(PELMORA_KEYS="shot x" PELMORA_SHOT="$work/menu" "$here/report.sh" "$work/short.txt")
status=$?
check "exit item" "Nothing done. 0" "$out $status"
check "menu title" "yes" "$(screen_line "$work/menu-1.scr" 6 | grep -q 'Report on short.txt' && echo yes)"
check "first item" "yes" "$(screen_line "$work/menu-1.scr" 8 | grep -q 'Count lines' && echo yes)"

# A script that asks for more keys than it was given ends with 255, never hangs.
PELMORA_KEYS="" "$here/report.sh" "$work/short.txt" >/dev/null 2>&1
check "keys used up" "255" "$?"

[ "$failures" -eq 0 ]
