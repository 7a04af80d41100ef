# What AskVar writes on standard output, run by real shells with eval: each hostile text
# typed into the field comes out exactly (upper-cased) as the variable's value, and
# nothing of it runs, not even where the shell takes a variable's value as arithmetic.
# $1 is the programs' folder. Prints one "table:" line per shell and name.
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
set -u
. "$(dirname "${BASH_SOURCE[0]}")/keys_for.sh"
export PATH="$(cd "$1" && pwd):$PATH"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
FAILED=0


texts=(
  "it's"
  "'; >pwned1; echo '"
  '$(>pwned2)'
  '`>pwned3`'
  '"$(>pwned4)'
  "a\\'b \\n \\"
  '${NAME} $$ !! %PATH% ~'
  "'''' ;|&<>*?[]#"
  ' x;>pwned5'
)

# tests/install-deps installs them all; a shell missing here is a shell not tested.
shells=()
for sh in sh bash "bash --posix" dash zsh mksh ksh93 "busybox sh"; do
  if command -v "${sh%% *}" >/dev/null; then shells+=("$sh")
  else echo "FAIL: ${sh%% *} is not installed"; FAILED=1; fi
done

for sh in "${shells[@]}"; do
  for text in "${texts[@]}"; do
    # Upper case, trailing blanks cut; a text that begins with a blank is not stored.
    want=$(printf '%s' "$text" | tr a-z A-Z)
    [ "${text:0:1}" = " " ] && want="old"
    got=$(NAME=old PELMORA_DISPLAY=headless PELMORA_KEYS="$(keys_for "$text")" \
          $sh -c 'eval "$(askvar 1 1 Name: NAME 60)"; printf %s "$NAME"' 2>&1)
    if [ "$got" = "$want" ]; then echo "ok: $sh: $text"
    else echo "FAIL: $sh: $text: got [$got], want [$want]"; FAILED=1; fi
  done
  # A blank answer removes the variable.
  got=$(NAME=old PELMORA_DISPLAY=headless PELMORA_KEYS=Enter \
        $sh -c 'eval "$(askvar 1 1 Name: NAME 60)"; printf %s "${NAME-removed}"' 2>&1)
  if [ "$got" = removed ]; then echo "ok: $sh: removal"
  else echo "FAIL: $sh: removal: got [$got]"; FAILED=1; fi
  # Esc leaves it alone, and the script can tell.
  got=$(NAME=old PELMORA_DISPLAY=headless PELMORA_KEYS='x Esc' \
        $sh -c 'if out=$(askvar 1 1 Name: NAME 60); then eval "$out"; else echo "rc=$?"; fi; printf %s "$NAME"' 2>&1)
  if [ "$got" = "rc=1
old" ]; then echo "ok: $sh: Esc"
  else echo "FAIL: $sh: Esc: got [$got]"; FAILED=1; fi
done

# Names whose values a shell evaluates as arithmetic on assignment, where the commands of
# an array subscript run: N declared a number variable and F a float where the shell has
# them, and the shells' own variables, undeclared. An array A is there for the subscript to
# name (zsh and ksh93 reach it only then). The octal escapes survive the upper-casing.
# Arithmetic also reads a name's value as arithmetic in turn and changes variables: H holds
# a subscript that runs a command (as an earlier answer typed into a text variable would),
# and I is a counter that "i++" would step. Texts of digits and marks alone are arithmetic
# too: a phone number is a subtraction, "08" a bad octal number, and zsh sets a number
# variable to 0 even where "-", "+", ":" or "1/0" fails. Each name either gets the text as
# typed or is refused with a message, a false status and its value kept; PLAIN, and N and
# F in a shell without such variables, must get it; N and F where the shell has them must
# be refused.
arith_texts=(
  'a[$(: >pwned7)]'
  "a[\$(\$'\\164\\157\\165\\143\\150' pwned8)]"
  'h'
  'i++'
  '555-1234'
  '1+1'
  '10-1'
  '1,5'
  '08'
  '-'
  '+'
  ':'
  '1/0'
)
declarations() {
  local common="I=5; H='A[\$(: >pwned9)]'"
  case $1 in
    bash*) echo "declare -i N=7; F=1.5; A=(1 2); $common" ;;
    zsh) echo "typeset -i N=7; typeset -F F=1.5; A=(1 2); $common" ;;
    mksh) echo "typeset -i N=7; F=1.5; set -A A 1 2; $common" ;;
    ksh93) echo "typeset -i N=7; typeset -F F=1.5; typeset -A A; A[x]=1; $common" ;;
    *) echo "N=7; F=1.5; $common" ;;
  esac
}
# Refused names whose value stands still: each must keep it.
kept_still() {
  case $1 in RANDOM | SRANDOM | SECONDS | LINENO | HISTCMD | EPOCHSECONDS) return 1 ;; esac
}
# The key scripts reach the shells through the environment, unquoted by no one.
for i in "${!arith_texts[@]}"; do export "K$i=$(keys_for "${arith_texts[i]}")"; done
# One shell's names, in a folder of its own (where a text that ran leaves its file, and a
# counter that moved leaves one too); the shells run side by side. One shell process a
# name, each text in a subshell of its own: the name is as declared for every text.
arith_shell() {
  local sh=$1 name results got want i ran script check_kept
  mkdir "$2" "$2.out" && cd "$2" || return
  for name in PLAIN N F RANDOM SRANDOM SECONDS OPTIND LINENO HISTCMD COLUMNS LINES TMOUT PPID \
              EPOCHSECONDS UID EUID HISTSIZE SHLVL; do
    check_kept=:
    kept_still "$name" && check_kept="[ \"\$$name\" = \"\$before\" ] || printf ' $name=%s' \"\$$name\""
    script="$(declarations "$sh")"
    for i in "${!arith_texts[@]}"; do
      script+="
        (PELMORA_KEYS=\$K$i; export PELMORA_KEYS; before=\$$name
         if eval \"\$(askvar 1 1 Name: $name 60)\"; then printf 'set:%s' \"\$$name\"
         else printf 'refused'; $check_kept; fi
         [ \"\$I\" = 5 ] || : >counter-moved) >'$2.out/$i' 2>&1"
    done
    PELMORA_DISPLAY=headless $sh -c "$script" >"$2.out/shell" 2>&1
    [ -s "$2.out/shell" ] && echo "FAIL: $sh: $name: the shell said: $(cat "$2.out/shell")"
    results=""
    for i in "${!arith_texts[@]}"; do
      want=${arith_texts[i]^^}
      got=$(cat "$2.out/$i" 2>&1)
      if [ "$got" = "set:$want" ]; then results+=" typed"
      elif [ "$got" = "askvar: $name not set: the shell keeps that variable for numbers or for itself
refused" ]; then results+=" refused"
      else results+=" other"; echo "FAIL: $sh: $name: ${arith_texts[i]}: got [$got]"; fi
    done
    rm -f "$2.out"/*
    ran=no
    if ls | grep -q .; then
      ran="YES ($(ls | tr '\n' ' '))"; rm -f ./*; echo "FAIL: $sh: $name: a typed text ran as a command"
    fi
    case $results in *typed*refused* | *refused*typed*) echo "FAIL: $sh: $name: both ways" ;; esac
    case $name:$sh:$results in
      PLAIN:*:*refused* | N:sh:*refused* | N:dash:*refused* | "N:busybox sh:"*refused* | \
      F:sh:*refused* | F:dash:*refused* | "F:busybox sh:"*refused* | F:bash*:*refused* | F:mksh:*refused*)
        echo "FAIL: $sh: $name: an ordinary variable was refused" ;;
      N:bash*:*typed* | N:zsh:*typed* | N:mksh:*typed* | N:ksh93:*typed* | F:zsh:*typed* | F:ksh93:*typed*)
        echo "FAIL: $sh: $name: a number variable took a text" ;;
    esac
    case $results in
      *other*) results="other:$results" ;;
      *typed*) results="holds the text as typed" ;;
      *) results="refused, not assigned" ;;
    esac
    echo "table: $sh: $name: typed code ran: $ran; $results"
  done
}
for i in "${!shells[@]}"; do
  arith_shell "${shells[i]}" "$WORK/arith-$i" >"$WORK/arith-$i.txt" 2>&1 &
done
wait
for i in "${!shells[@]}"; do
  cat "$WORK/arith-$i.txt"
  grep -q '^FAIL' "$WORK/arith-$i.txt" && FAILED=1
  rm -rf "$WORK/arith-$i" "$WORK/arith-$i.out" "$WORK/arith-$i.txt"
done

if ls "$WORK" | grep -q .; then
  echo "FAIL: a typed text ran as a command: $(ls "$WORK")"
  FAILED=1
fi
exit "$FAILED"
