#!/usr/bin/env bash
# The bash completion: every program is completed, with its switches, @menu files and
# DirPick's folders and patterns.
#   completion_test.sh SOURCE_DIR PROGRAM...     (the programs of programs.txt)
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
set -u
file=$(cd "$1" && pwd)/completion/pelmora-kit.bash
shift
programs=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$work" && mkdir docs .cache && touch menu.mnu notes.txt .bashrc docs/.hidden.mnu

# complete LINE: the words bash offers for the last word of LINE.
complete_line() {
  bash -c '
    source "$1"
    read -ra COMP_WORDS <<< "$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _pelmora_kit "${COMP_WORDS[0]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "' _ "$file" "$1" 2>&1
}

for program in "${programs[@]}"; do
  bash -c 'source "$1"; complete -p "$2"' _ "$file" "$program" >/dev/null 2>&1 || fail "$program: no completion"
done
check() {
  local got
  got=$(complete_line "$1")
  [ "$got" = "$2" ] || fail "'$1': [$got], wanted [$2]"
}
check "waitkey --v" "--version"
check "pelmora --" "--help --version"
check "pelmora @m" "@menu.mnu"
# Hidden names only for a word whose last part begins with a dot, as bash does for files.
check "pelmora @" "@docs @menu.mnu @notes.txt"
check "pelmora @.b" "@.bashrc"
check "pelmora @docs/" ""
check "pelmora @docs/.h" "@docs/.hidden.mnu"
check "rowcount " "docs menu.mnu notes.txt"
check "pelmora @menu.mnu /No" "/NoBar /NoRedraw /NoWait"
check "dirpick 1 1 d" "*.* docs/"
check "dirpick 1 1 docs/" "docs/*.*"
check "dirpick 1 1 *.* n" "notes.txt"
check "addtext x notes.txt " "A I a i"
check "fillbar 10 10 50 Copying /" "/Keep"
[ "$failures" = 0 ] && echo "completion ok"
[ "$failures" = 0 ]
