# Text in every script typed into AskVar comes back from eval byte for byte as typed,
# upper-cased by Unicode's simple mapping, in the shells scripts are written for; typed as
# one quoted token and as one token a character. The photograph holds the field's text
# exactly. $1 is the programs' folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/keys_for.sh"
export LC_ALL=C.UTF-8
export PATH="$(cd "$1" && pwd):$PATH"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
FAILED=0

acute=$(printf 'e\314\201')
# Pairs: the text typed, the value wanted.
texts=(
  "Zażółć gęślą jaźń" "ZAŻÓŁĆ GĘŚLĄ JAŹŃ"
  "Привет, мир" "ПРИВЕТ, МИР"
  "Καλημέρα κόσμε" "ΚΑΛΗΜΈΡΑ ΚΌΣΜΕ"
  "こんにちは世界" "こんにちは世界"
  "smile 🎉 ❤️ 👨‍👩‍👧" "SMILE 🎉 ❤️ 👨‍👩‍👧"
  "caf${acute}" "CAF${acute^^}"
)


for sh in sh bash zsh mksh; do
  command -v "$sh" >/dev/null || { echo "FAIL: $sh is not installed"; FAILED=1; continue; }
  for ((t = 0; t < ${#texts[@]}; t += 2)); do
    text=${texts[t]} want=${texts[t + 1]}
    for keys in "\"$text\" Enter" "$(keys_for "$text")"; do
      got=$(PELMORA_DISPLAY=headless PELMORA_KEYS="$keys" \
            $sh -c 'eval "$(askvar 1 1 Name: NAME 60)"; printf %s "$NAME"' 2>&1)
      if [ "$got" = "$want" ]; then echo "ok: $sh: $text"
      else echo "FAIL: $sh: $text ($keys): got [$got], want [$want]"; FAILED=1; fi
    done
  done
done

# The field as photographed: the text exactly, each wide character once.
for ((t = 0; t < ${#texts[@]}; t += 2)); do
  text=${texts[t]}
  PELMORA_DISPLAY=headless PELMORA_KEYS="\"$text\" shot Esc" PELMORA_SHOT="$WORK/s" \
    askvar 1 1 Name: NAME 60 >/dev/null 2>&1
  shown=$(sed -n 4p "$WORK/s-1.txt")
  case $shown in
    *"$(printf '%s' "$text" | sed "s/$acute/é/")"*) echo "ok: photograph: $text" ;;
    *) echo "FAIL: photograph: $text: line 4 is [$shown]"; FAILED=1 ;;
  esac
done
exit $FAILED
