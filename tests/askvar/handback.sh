# What AskVar writes on standard output, run by real shells with eval: each hostile text
# typed into the field comes out exactly (upper-cased) as the variable's value, and
# nothing of it runs, not even where the shell takes a variable's value as arithmetic.
# $1 is the programs' folder. Prints one "table:" line per shell and name.
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
set -u
export PATH="$(cd "$1" && pwd):$PATH"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
FAILED=0

# The key script that types TEXT: one token a character (a blank is Space). A double
# quote stands alone as long as no second one follows, so each text holds at most one.
keys_for() {
  local text=$1 keys="" c i
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    if [ "$c" = " " ]; then keys+=" Space"; else keys+=" $c"; fi
  done
  printf '%s Enter' "$keys"
}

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
# an array subscript run: N declared a number variable where the shell has them, and the
# shells' own variables, undeclared. An array A is there for the subscript to name (zsh
# and ksh93 reach it only then). The octal escapes survive the upper-casing. Arithmetic
# also reads a name's value as arithmetic in turn and changes variables: H holds a
# subscript that runs a command (as an earlier answer typed into a text variable would),
# and I is a counter that "i++" would step. Each name either gets the text as typed or is
# refused with a message, a false status and its value kept; PLAIN, and N in a shell
# without number variables, must get it.
arith_texts=(
  'a[$(: >pwned7)]'
  "a[\$(\$'\\164\\157\\165\\143\\150' pwned8)]"
  'h'
  'i++'
)
declarations() {
  local common="I=5; H='A[\$(: >pwned9)]'"
  case $1 in
    bash*) echo "declare -i N=7; A=(1 2); $common" ;;
    zsh) echo "typeset -i N=7; A=(1 2); $common" ;;
    mksh) echo "typeset -i N=7; set -A A 1 2; $common" ;;
    ksh93) echo "typeset -i N=7; typeset -A A; A[x]=1; $common" ;;
    *) echo "N=7; $common" ;;
  esac
}
arith_keys=()
for text in "${arith_texts[@]}"; do arith_keys+=("$(keys_for "$text")"); done
# One shell's names, in a folder of its own (where a text that ran leaves its file, and a
# counter that moved leaves one too); the shells run side by side.
arith_shell() {
  local sh=$1 name results got want i ran
  mkdir "$2" && cd "$2" || return
  for name in PLAIN N RANDOM SRANDOM SECONDS OPTIND LINENO HISTCMD COLUMNS LINES TMOUT PPID \
              EPOCHSECONDS; do
    results=""
    for i in "${!arith_texts[@]}"; do
      want=${arith_texts[i]^^}
      got=$(PELMORA_DISPLAY=headless PELMORA_KEYS="${arith_keys[i]}" $sh -c "$(declarations "$sh")
            if eval \"\$(askvar 1 1 Name: $name 60)\"; then printf 'set:%s' \"\$$name\"
            else printf 'refused'; [ $name != N ] || [ \"\$N\" = 7 ] || printf ' N=%s' \"\$N\"; fi
            [ \"\$I\" = 5 ] || : >counter-moved" 2>&1)
      if [ "$got" = "set:$want" ]; then results+=" typed"
      elif [ "$got" = "askvar: $name not set: the shell keeps that variable for numbers or for itself
refused" ]; then results+=" refused"
      else results+=" other"; echo "FAIL: $sh: $name: ${arith_texts[i]}: got [$got]"; fi
    done
    ran=no
    if ls | grep -q .; then
      ran="YES ($(ls | tr '\n' ' '))"; rm -f ./*; echo "FAIL: $sh: $name: a typed text ran as a command"
    fi
    case $results in *typed*refused* | *refused*typed*) echo "FAIL: $sh: $name: both ways" ;; esac
    case $name:$sh:$results in
      PLAIN:*:*refused* | N:sh:*refused* | N:dash:*refused* | "N:busybox sh:"*refused*)
        echo "FAIL: $sh: $name: an ordinary variable was refused" ;;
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
  rm -rf "$WORK/arith-$i" "$WORK/arith-$i.txt"
done

if ls "$WORK" | grep -q .; then
  echo "FAIL: a typed text ran as a command: $(ls "$WORK")"
  FAILED=1
fi
exit "$FAILED"
