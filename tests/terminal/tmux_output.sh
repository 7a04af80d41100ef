# What the programs send depends on the terminal's description: the Linux console has no
# mouse of its own, and a VT220 gets a frame of few bytes, with none of xterm's private
# modes and its line-drawing set where no codeset is named.
. "$(dirname "$0")/tmux_lib.sh"
start_shell linux
run "$BIN/hasmouse; echo a=\$?"
check "the console without a mouse server: no mouse" '^a=0$'
run "PELMORA_MOUSE=1 $BIN/hasmouse; echo b=\$?"
check "the console with the mouse forced: a mouse" '^b=1$'
run "$BIN/waitkey; echo c=\$?"
check "WaitKey on the console offers no mouse" '^Press key to continue\.\.\.$'
if [ "$(T display -p -t t '#{mouse_any_flag}')" = 0 ]; then echo "ok: no mouse reporting asked for"
else echo "FAIL: mouse reporting asked for on the console"; FAILED=1; fi
T send-keys -t t a
check "a key's character code, not the mouse's 0" 'continue\.\.\.c=97$'
T kill-server >/dev/null 2>&1

start_shell vt220
printf '10\n5\nPick one\nAlpha\nBeta\nGamma\n' > "$WORK/three.mnu"
T pipe-pane -t t -o "cat > $WORK/bytes"
run "$BIN/pelmora @$WORK/three.mnu; echo d=\$?"
check "the menu on a VT220" 'Gamma'
# The frame is one write: wait until its line-drawing bytes are in and the count holds.
deadline=$((SECONDS + 10)) last=-1
while ((SECONDS <= deadline)); do
  now=$(wc -c < "$WORK/bytes")
  grep -q $'\x0e' "$WORK/bytes" && [ "$now" = "$last" ] && break
  last=$now
  sleep 0.3
done
bytes=$(wc -c < "$WORK/bytes")
# The screen is cleared once: the blanks it left are not written again (2,400 bytes were).
if [ "$bytes" -lt 600 ]; then echo "ok: the first frame in $bytes bytes"
else echo "FAIL: the first frame took $bytes bytes"; FAILED=1; fi
if grep -q $'\e\\[?1036' "$WORK/bytes"; then echo "FAIL: xterm's Meta modes sent to a VT220"; FAILED=1
else echo "ok: no xterm modes"; fi
if LC_ALL=C grep -q $'\r\r$' "$WORK/bytes"; then echo "FAIL: CR CR LF line ends"; FAILED=1
else echo "ok: no CR CR LF"; fi
# No codeset named: ASCII, the frame through the line-drawing set (SO ... SI), no UTF-8.
if LC_ALL=C grep -q $'\xe2' "$WORK/bytes"; then echo "FAIL: UTF-8 sent to a VT220"; FAILED=1
else echo "ok: no UTF-8"; fi
if grep -q $'\x0e' "$WORK/bytes"; then echo "ok: lines through the line-drawing set"
else echo "FAIL: no line-drawing set"; FAILED=1; fi
T send-keys -t t Escape
check "Esc ends it" '^d=0$'
finish
