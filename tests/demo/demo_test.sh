#!/usr/bin/env bash
# The demo script's own logic, with a stand-in pelmora that answers from a list and
# records its arguments: where the bar starts after each step, HasMouse's answer read the
# right way round, the backdrop kept where the line's speed cannot be read, the message when
# the kit is not built; the real pelmora shows every item's status text whole.
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
set -u
BIN=$1
DEMO=$(cd "$(dirname "$0")/../../examples" && pwd)/demo.sh
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILED=0
ok() { echo "ok: $1"; }
fail() { echo "FAIL: $1"; FAILED=1; }

# Stand-in bin folder: the real tools, a pelmora that returns the next listed code.
mkdir "$WORK/bin"
for t in hasmouse waitkey rowcount takerow addtext tickquote dirpick askvar fillbar; do ln -s "$BIN/$t" "$WORK/bin/$t"; done
cat > "$WORK/bin/pelmora" <<'SH'
#!/usr/bin/env bash
printf '%s\n' "$*" >> "$DEMO_WORK/args"
printf '%s\n' "${NAME-}" >> "$DEMO_WORK/names"
code=$(head -n 1 "$DEMO_WORK/answers"); sed -i 1d "$DEMO_WORK/answers"
exit "$code"
SH
chmod +x "$WORK/bin/pelmora"
export DEMO_WORK=$WORK PELMORA_DISPLAY=headless PELMORA_KEYS="x x x x"

# Mouse or not: headless with a mouse, then without one.
printf '6\n6\n99\n' > "$WORK/answers"
out=$(PELMORA_MOUSE=1 bash "$DEMO" "$WORK/bin" 2>&1)
case $out in *"A mouse answers"*) ok "a mouse is reported as a mouse" ;; *) fail "mouse: $out" ;; esac
printf '6\n99\n' > "$WORK/answers"
out=$(PELMORA_MOUSE=0 bash "$DEMO" "$WORK/bin" 2>&1)
case $out in *"No mouse"*) ok "no mouse is reported as none" ;; *) fail "no mouse: $out" ;; esac

# The bar stays on the item the last step chose.
starts=$(sed -n '1,3p' "$WORK/args" | grep -o '/+[0-9]*' | tr '\n' ' ')
[ "$starts" = "/+1 /+6 /+6 " ] && ok "the bar starts where the last step left it" || fail "starts: $starts"

# Standard input no terminal: the line's speed cannot be read and counts as fast, so the
# menu is demo.mnu itself, backdrop and all (tmux_demo.sh tries slow and fast lines).
: > "$WORK/args"
printf '99\n' > "$WORK/answers"
bash "$DEMO" "$WORK/bin" </dev/null >/dev/null 2>&1
menu=$(cut -d' ' -f1 "$WORK/args")
[ "$menu" = "@$(dirname "$DEMO")/demo.mnu" ] && grep -q '^#BackDrop' "${menu#@}" &&
  ok "no terminal on standard input: the menu with its backdrop" || fail "no terminal: $menu"

# DirPick: the examples folder's first name, marked, is shown; Esc picks nothing.
printf '7\n99\n' > "$WORK/answers"
out=$(PELMORA_KEYS="Ins F10 x" bash "$DEMO" "$WORK/bin" 2>&1)
first=$(find "$(dirname "$DEMO")" -maxdepth 1 -type f ! -name '.*' -printf '%f\n' | LC_ALL=C sort | head -1)
case $out in *"You picked:"*"  $first"*) ok "what DirPick picked is shown" ;; *) fail "dirpick: $out" ;; esac
printf '7\n99\n' > "$WORK/answers"
out=$(PELMORA_KEYS="Esc x" bash "$DEMO" "$WORK/bin" 2>&1)
case $out in *"Nothing was picked."*) ok "nothing picked is said so" ;; *) fail "dirpick, Esc: $out" ;; esac

# Ask a name: the next menu is the one whose title shows %NAME%, with the name set.
: > "$WORK/args"; : > "$WORK/names"
printf '8\n0\n99\n' > "$WORK/answers"
PELMORA_KEYS='"bob" Enter' bash "$DEMO" "$WORK/bin" >/dev/null 2>&1
if sed -n 2p "$WORK/args" | grep -q 'hello\.mnu$' && [ "$(sed -n 2p "$WORK/names")" = BOB ]; then
  ok "the name asked is shown back by the next menu"
else fail "ask a name: $(cat "$WORK/args" "$WORK/names")"; fi

# Fill a progress bar: FillBar takes the loop's steps to their end; Esc stops it.
printf '9\n99\n' > "$WORK/answers"
out=$(PELMORA_KEYS="x" bash "$DEMO" "$WORK/bin" 2>&1)
case $out in *"FillBar read every step."*) ok "FillBar runs to the end of its input" ;; *) fail "fillbar: $out" ;; esac
printf '9\n99\n' > "$WORK/answers"
out=$(PELMORA_KEYS="Esc x" bash "$DEMO" "$WORK/bin" 2>&1)
case $out in *"Stopped with Esc."*) ok "Esc stops FillBar" ;; *) fail "fillbar, Esc: $out" ;; esac

# Every item's status text shows whole on the status line (38 cells), with the real menu.
items=$(grep -v '^#' "$(dirname "$DEMO")/demo.mnu" | grep -c '|')
keys=$(for i in $(seq "$items"); do printf 'shot Down '; done)
PELMORA_KEYS="${keys}Esc" PELMORA_SHOT="$WORK/status" "$BIN/pelmora" "@$(dirname "$DEMO")/demo.mnu" >/dev/null 2>&1
i=0; cut=0
while IFS= read -r item; do
  i=$((i + 1))
  want=$(printf '%s' "${item#*|}" | sed 's/`\(.\)/\1/g')
  got=$(sed -n 25p "$WORK/status-$i.txt" 2>/dev/null | sed 's/^.*│ //; s/ *$//')
  [ "$got" = "$want" ] || { fail "status text of item $i: [$got], wanted [$want]"; cut=1; }
done < <(grep -v '^#' "$(dirname "$DEMO")/demo.mnu" | grep '|')
[ "$i" -gt 0 ] && [ "$cut" = 0 ] && ok "all $i status texts show whole"

# The menu that shows the name back has a status bar, where its item's status text shows.
NAME=Bob PELMORA_KEYS="shot Esc" PELMORA_SHOT="$WORK/hello" "$BIN/pelmora" "@$(dirname "$DEMO")/hello.mnu" >/dev/null 2>&1
sed -n 25p "$WORK/hello-1.txt" 2>/dev/null | grep -q 'Any key that chooses goes back' &&
  ok "the name's menu shows its status text" || fail "hello.mnu's status line: $(sed -n 25p "$WORK/hello-1.txt" 2>&1)"

# Every item has a hot key of its own, and pressing it (in either case) chooses that item:
# its !n: code or its number.
n=0; dup=""; seen=" "
while IFS= read -r item; do
  n=$((n + 1))
  code=$n
  [[ $item =~ ^!([0-9]+): ]] && code=${BASH_REMATCH[1]}
  key=$(printf '%s' "${item%%|*}" | sed -n 's/^[^~]*~\(.\).*/\1/p' | tr '[:upper:]' '[:lower:]')
  if [ -z "$key" ]; then dup="$dup [item $n has no hot key]"; continue; fi
  case $seen in *" $key "*) dup="$dup [$key again on item $n]" ;; esac
  seen="$seen$key "
  for typed in "$key" "$(printf '%s' "$key" | tr '[:lower:]' '[:upper:]')"; do
    PELMORA_KEYS="$typed" "$BIN/pelmora" "@$(dirname "$DEMO")/demo.mnu" >/dev/null 2>&1
    rc=$?
    [ "$rc" = "$code" ] || dup="$dup [$typed gave $rc, not item $n's $code]"
  done
done < <(grep -v '^#' "$(dirname "$DEMO")/demo.mnu" | tail -n +4)
[ "$n" -gt 0 ] && [ -z "$dup" ] && ok "each of the $n items is chosen by its own hot key" || fail "hot keys:$dup"

# Not built: a message that says what to do, not "command not found".
out=$(bash "$DEMO" "$WORK/none" 2>&1); rc=$?
if [ $rc -ne 0 ] && [[ $out == *"Build it first"* ]] && [[ $out != *"not found"* ]]; then
  ok "an unbuilt kit says to build first"
else fail "unbuilt ($rc): $out"; fi
exit $FAILED
