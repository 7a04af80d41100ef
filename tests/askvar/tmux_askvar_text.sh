# AskVar on a real terminal, typed in every script: text sent as the terminal sends it
# (tmux send-keys -l) shows in the field and comes back from eval byte for byte,
# upper-cased by Unicode's simple mapping.
export LC_ALL=C.UTF-8
. "$(dirname "$0")/../terminal/tmux_lib.sh"
start_shell

acute=$(printf 'e\314\201')
# Pairs: the text typed, the value wanted.
texts=(
  "Zażółć gęślą jaźń" "ZAŻÓŁĆ GĘŚLĄ JAŹŃ"
  "Привет, мир" "ПРИВЕТ, МИР"
  "Καλημέρα" "ΚΑΛΗΜΈΡΑ"
  "日本語のテキスト" "日本語のテキスト"
  "smile 🎉 👍🏽" "SMILE 🎉 👍🏽"
  "caf${acute}" "CAF${acute^^}"
)
for ((t = 0; t < ${#texts[@]}; t += 2)); do
  text=${texts[t]} want=${texts[t + 1]}
  run "clear; out=\$($BIN/askvar 5 5 'Text:' TEXT 30); eval \"\$out\"; printf 'got=[%s]\\n' \"\$TEXT\" | od -An -tx1 | tr -d ' \\n'; echo"
  check "$text: the box is up" '║ Text: +║'
  T send-keys -t t -l "$text"
  # The terminal shows e and its mark as é; tmux keeps an emoji's skin tone out of the
  # cell it captures. The frame's right edge must stand in its column all the same.
  shown=${text//$acute/é}
  shown=${shown//🏽/}
  check "$text: shows in the field" "║ Text: $shown +║"
  T send-keys -t t Enter
  hex=$(printf 'got=[%s]\n' "$want" | od -An -tx1 | tr -d ' \n')
  check "$text: comes back as typed" "^$hex\$"
done
finish
