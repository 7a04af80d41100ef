# What AskVar writes on standard output, run by real shells with eval: each hostile text
# typed into the field comes out exactly (upper-cased) as the variable's value, and
# nothing of it runs. $1 is the programs' folder.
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

shells=()
for sh in sh bash dash zsh; do command -v "$sh" >/dev/null && shells+=("$sh"); done
for required in bash dash; do
  command -v "$required" >/dev/null || { echo "FAIL: $required is not installed"; FAILED=1; }
done

for sh in "${shells[@]}"; do
  for text in "${texts[@]}"; do
    # Upper case, trailing blanks cut; a text that begins with a blank is not stored.
    want=$(printf '%s' "$text" | tr a-z A-Z)
    [ "${text:0:1}" = " " ] && want="old"
    got=$(NAME=old PELMORA_DISPLAY=headless PELMORA_KEYS="$(keys_for "$text")" \
          "$sh" -c 'eval "$(askvar 1 1 Name: NAME 60)"; printf %s "$NAME"' 2>&1)
    if [ "$got" = "$want" ]; then echo "ok: $sh: $text"
    else echo "FAIL: $sh: $text: got [$got], want [$want]"; FAILED=1; fi
  done
  # A blank answer removes the variable.
  got=$(NAME=old PELMORA_DISPLAY=headless PELMORA_KEYS=Enter \
        "$sh" -c 'eval "$(askvar 1 1 Name: NAME 60)"; printf %s "${NAME-removed}"' 2>&1)
  if [ "$got" = removed ]; then echo "ok: $sh: removal"
  else echo "FAIL: $sh: removal: got [$got]"; FAILED=1; fi
  # Esc leaves it alone, and the script can tell.
  got=$(NAME=old PELMORA_DISPLAY=headless PELMORA_KEYS='x Esc' \
        "$sh" -c 'if out=$(askvar 1 1 Name: NAME 60); then eval "$out"; else echo "rc=$?"; fi; printf %s "$NAME"' 2>&1)
  if [ "$got" = "rc=1
old" ]; then echo "ok: $sh: Esc"
  else echo "FAIL: $sh: Esc: got [$got]"; FAILED=1; fi
done

if ls "$WORK" | grep -q .; then
  echo "FAIL: a typed text ran as a command: $(ls "$WORK")"
  FAILED=1
fi
exit "$FAILED"
