#!/usr/bin/env bash
# FillBar in a real terminal (80 x 25): numbers fed through a fifo draw the bar and its
# "NN%", a text line shows under it, the end of the input ends with 0 and Esc with 1, and
# the terminal is given back each time.
. "$(dirname "$0")/../terminal/tmux_lib.sh"
start_shell
DATA=$WORK/data
mkfifo "$DATA"
# The test holds the fifo open for writing (read-write, so the open does not wait for
# the reader): FillBar sees the end of its input only when the test closes it.
feed_open() { exec 7<>"$DATA"; }
feed() { printf '%s\n' "$@" >&7; }
feed_close() { exec 7>&-; }
at_cleanup feed_close

# start MARKER: FillBar at column 10, line 5, 40 cells wide, reading the fifo.
start() {
  run "clear; echo marker-$1; stty -g >$WORK/before; $BIN/fillbar 10 5 40 Copying <$DATA; s=\$?; stty -g >$WORK/after-$1; echo rc=\$s"
  check "$1: the window and its empty bar" '║ ░+0%░+ ║' 10
}

feed_open
start input-end
feed 37
check_at_line "37 %: blocks, then the track, 37% centred" 8 '║ ■{14}░{4}37%░{19} ║'
feed "Copying b.txt"
check_at_line "the text line under the bar" 9 '║ Copying b\.txt {28}║'
# Fast: the rest at once, the last value shown.
feed $(seq 38 99) "last file" 100
check_at_line "100 %" 8 '║ ■{18}100%■{18} ║'
check_at_line "the last text line" 9 '║ last file {32}║'
feed_close
check "the end of the input ends with 0" '^rc=0$'
check_absent "the window is gone" 'Copying|100%'
check_same "input-end: stty -g as before" "$WORK/before" "$WORK/after-input-end"
check_flags "input-end: the terminal is given back"

feed_open
start esc
feed 55
check_at_line "55 %" 8 '55%'
T send-keys -t t Escape
check "Esc ends with 1, the input still open" '^rc=1$'
check_absent "the window is gone after Esc" '55%'
check_same "esc: stty -g as before" "$WORK/before" "$WORK/after-esc"
check_flags "esc: the terminal is given back"
feed_close

# Standard input left on the terminal: the keys' device is no data stream.
run "clear; $BIN/fillbar 10 5 40 Copying; echo rc=\$?"
check "a terminal as the input: a message" '^fillbar: standard input is a terminal; pipe the percentages in$'
check "a terminal as the input: exit 2" '^rc=2$'
finish
