#!/usr/bin/env bash
# The manual pages: each of the kit's programs (programs.txt, handed over by CMake) has
# one, every page renders without a warning (groff; mandoc -Tlint too where installed),
# and for every program whose README section has an exit code table the codes in the
# page's EXIT STATUS list are the table's; the pages name the variables the programs read.
#   man_test.sh SOURCE_DIR PROGRAM...
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
set -u
src=$1
shift
[ $# -gt 0 ] || { echo "FAIL: no programs named (CMake passes the list of programs.txt)"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v groff >/dev/null ||
  { echo "FAIL: groff is not installed (bash tests/install-deps test installs groff-base)"; exit 1; }

for program in "$@"; do
  [ -f "$src/man/$program.1" ] || fail "no man/$program.1"
done
[ -f "$src/man/pelmora-menu.5" ] || fail "no man/pelmora-menu.5"
[ -f "$src/man/pelmora-kit.7" ] || fail "no man/pelmora-kit.7, the overview"

for page in "$src"/man/*.[1-9]; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  if command -v mandoc >/dev/null; then
    warnings=$(mandoc -Tlint -W warning "$page" 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  fi
done

# The environment: every variable the programs' sources read is named on a page, and
# every variable the display layer reads (platform/ but for the DOS services) on the
# page of each program that runs on a display (one that names PELMORA_DISPLAY).
read_vars() { grep -hoE 'getenv\("[A-Z_]+"\)' "$@" | sed 's/getenv("//; s/")//' | sort -u; }
sources=$(find "$src" \( -path "$src/tests" -o -path "$src/bench" -o -path "$src/build*" -o -path "$src/.git" \) -prune \
               -o \( -name '*.cpp' -o -name '*.h' \) ! -name '*fuzzer*' -print)
all_vars=$(read_vars $sources)
display_vars=$(read_vars $(echo "$sources" | grep "^$src/platform/" | grep -v -e '/dos\.cpp$' -e '/env_block\.cpp$'))
[ -n "$display_vars" ] || fail "no variable found read in platform/"
for var in $all_vars; do
  grep -qw -- "$var" "$src"/man/*.[1-9] || fail "$var is read but named on no manual page"
done
for page in "$src"/man/*.1; do
  grep -qw PELMORA_DISPLAY "$page" || continue
  for var in $display_vars; do
    grep -qw -- "$var" "$page" || fail "$(basename "$page") does not name $var"
  done
done

# "program code" lines: the numbers in the first column of each README exit code table,
# under the "### program..." heading it belongs to.
readme_codes() {
  awk '
    /^### / { program = $2; sub(/[:,].*/, "", program); table = 0; next }
    /^\| *exit code *\|/ { table = 1; next }
    table && /^\|/ {
      split($0, cell, "|"); first = cell[2]
      if (first ~ /^[ -]*$/) next
      while (match(first, /[0-9]+/)) { print program, substr(first, RSTART, RLENGTH); first = substr(first, RSTART + RLENGTH) }
      next
    }
    { table = 0 }' "$src/README.md" | sort -u
}

# The numbers in the tags of a page's EXIT STATUS list (the line after each .TP).
page_codes() {
  awk -v program="$2" '
    /^\.SH / { section = ($0 ~ /EXIT STATUS/); next }
    section && /^\.TP/ { tag = 1; next }
    section && tag {
      tag = 0; line = $0
      while (match(line, /[0-9]+/)) { print program, substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH) }
    }' "$1" | sort -u
}

tables=$(readme_codes)
[ -n "$tables" ] || fail "no exit code table found in README.md"
for program in $(echo "$tables" | cut -d' ' -f1 | sort -u); do
  page=$src/man/$program.1
  if [ ! -f "$page" ]; then fail "README documents $program, which has no page"; continue; fi
  want=$(echo "$tables" | awk -v p="$program" '$1 == p { print $2 }' | sort -n | xargs)
  got=$(page_codes "$page" "$program" | cut -d' ' -f2 | sort -n | xargs)
  if [ "$want" = "$got" ]; then echo "ok   $program: exit codes $got"
  else fail "$program: README's exit codes [$want], its page's [$got]"; fi
done
[ "$failures" = 0 ]
