#!/usr/bin/env bash
# A small script of the kind the kit is made for: a menu, a line count test, a pick from
# a file list, a typed value, a pause.
#   examples/report.sh FILE
# examples/ci-check.sh shows how such a script is tested without a terminal.
file=${1:?usage: report.sh FILE}
name=$(basename -- "$file")
folder=$(dirname -- "$file")

pelmora 20 5 "Report on $name" "~Count lines" "~First line" "~Pick text files" \
  "~Add a note" "E~xit"
choice=$?
case $choice in
  1)
    rowcount "$file" 10
    case $? in
      1) echo "$name has more than 10 lines." ;;
      0) echo "$name has 10 lines or fewer." ;;
      *) echo "$name cannot be read."; exit 2 ;;
    esac ;;
  2)
    printf 'First line: '
    takerow 1 "$file" N ;;
  3)
    # A written selection is exit code 1; the usage error is 1 as well, with no file.
    list=$(mktemp)
    dirpick 10 3 "$folder/*.txt" "$list"
    if [ $? -eq 1 ] && [ -s "$list" ]; then
      while IFS= read -r picked; do echo "Picked: $picked"; done < "$list"
    else
      echo "Nothing picked."
    fi
    rm -f -- "$list" ;;
  4)
    # askvar writes shell code that sets the variable, quoted whatever was typed.
    if out=$(askvar 10 5 "Note:" NOTE 30); then
      eval "$out"
      echo "Note: ${NOTE-}"
    else
      echo "No note."
    fi ;;
  0|5)
    echo "Nothing done."
    exit 0 ;;
  *)
    # 255: no terminal to draw on (or, under test, the key script ran out).
    echo "The menu could not be shown." >&2
    exit "$choice" ;;
esac
waitkey "Press a key..."
echo
