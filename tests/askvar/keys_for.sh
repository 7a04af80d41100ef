# The key script that types TEXT and then Enter: one token a character (a blank is
# Space). A double quote stands alone as long as no second one follows, so each text
# holds at most one. Sourced by the hand-back tests.
keys_for() {
  local text=$1 keys="" c i
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    if [ "$c" = " " ]; then keys+=" Space"; else keys+=" $c"; fi
  done
  printf '%s Enter' "$keys"
}
