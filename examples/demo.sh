#!/usr/bin/env bash
# A menu-driven tour of the kit: each choice runs one of the kit's other programs.
#   examples/demo.sh [BIN_DIR]      (default: build/bin beside this folder, else the
#                                    installed programs found on PATH)
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -gt 0 ]; then bin=$1
elif [ ! -x "$here/../build/bin/pelmora" ] && command -v pelmora >/dev/null; then
  bin=$(dirname "$(command -v pelmora)")
else bin=$here/../build/bin; fi
if [ ! -x "$bin/pelmora" ]; then
  echo "The kit is not built in $bin yet. Build it first:" >&2
  echo "  cmake -S $here/.. -B $here/../build && cmake --build $here/../build -j" >&2
  exit 1
fi
export PATH="$bin:$PATH"

# The backdrop fills the screen, and a terminal that cannot repeat a character takes a
# byte for each of its cells: some 2 s at 9600 baud before the menu is complete. On a line
# slower than 19200 baud the menu comes without it, from a copy of demo.mnu in a temporary
# file (bash runs the EXIT trap also when a signal ends the script). A speed that cannot
# be read, as when standard input is no terminal, counts as fast.
menu=$here/demo.mnu
speed=
[ -t 0 ] && speed=$(stty speed 2>/dev/null)
case $speed in
  '' | *[!0-9]*) ;;
  *)
    if [ "$speed" -lt 19200 ] && slow=$(mktemp); then
      trap 'rm -f "$slow"' EXIT
      grep -iv '^#backdrop' "$here/demo.mnu" >"$slow" && menu=$slow
    fi ;;
esac

pause() { echo; waitkey; echo; }

# The bar starts where the last step left it.
item=1
while :; do
  pelmora "@$menu" "/+$item"
  choice=$?
  case $choice in [1-9]) item=$choice ;; esac
  case $choice in
    1)
      if rowcount "$0" 40; then echo "$0 has at most 40 lines."
      else echo "$0 has more than 40 lines."; fi
      pause ;;
    2)
      printf 'Line 3 of demo.mnu: '
      takerow 3 "$here/demo.mnu" N
      pause ;;
    3)
      echo 'Sale: 50% off <today> | tomorrow' | tickquote
      pause ;;
    4)
      addtext REM "$here/demo.mnu" I | head -5
      pause ;;
    5)
      waitkey "This is WaitKey's own prompt; press a key:"
      echo ;;
    6)
      # HasMouse's exit code is 1 when a mouse answers.
      if hasmouse; then echo "No mouse: the keyboard does everything."
      else echo "A mouse answers: click the menus."; fi
      pause ;;
    7)
      # DirPick writes the marked names into a file and ends with 1 when it did.
      picked=$(mktemp)
      dirpick 20 4 "$here/*" "$picked"
      if [ $? -eq 1 ] && [ -s "$picked" ]; then
        echo "You picked:"
        sed 's/^/  /' "$picked"
      else
        echo "Nothing was picked."
      fi
      rm -f "$picked"
      pause ;;
    8)
      # AskVar hands the answer over as shell code; the menu's title reads it as %NAME%.
      if out=$(askvar 20 9 "Your name:" NAME 20); then
        eval "$out"
        pelmora "@$here/hello.mnu"
      fi ;;
    9)
      # FillBar reads percentages and text lines from a pipe; Esc stops it with 1.
      for i in $(seq 0 5 100); do
        echo "Step $((i / 5 + 1)) of 21"
        echo "$i"
        sleep 0.1
      done | fillbar 20 9 40 "FillBar"
      if [ "${PIPESTATUS[1]}" -eq 1 ]; then echo "Stopped with Esc."
      else echo "FillBar read every step."; fi
      pause ;;
    0|99|200) echo "Bye."; exit 0 ;;
    *) echo "Pelmora returned $choice."; exit 1 ;;
  esac
done
