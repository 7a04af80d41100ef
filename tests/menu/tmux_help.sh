#!/usr/bin/env bash
# Pelmora in a real terminal (a private tmux server, 80 x 25): the external help program
# takes the terminal and the menu is drawn again when it ends; screen files carry a
# screen from one run of a script to a later one. $1 is the programs' folder.
. "$(dirname "$0")/../terminal/tmux_lib.sh" "$1" ""
PELMORA=$BIN/pelmora
start_shell

# ---- The external help program
cat >"$WORK/showhelp" <<'HELP'
#!/bin/sh
clear
printf 'HELP FOR [%s] WITH %s ARGUMENT(S)\n' "$1" "$#"
read answer
HELP
chmod +x "$WORK/showhelp"
printf '#Help=showhelp\n5\n3\nMenu\nTopic<!a "b" $(c);d\nOther\n' >"$WORK/ext.mnu"
run "cd $WORK && clear && $PELMORA @ext.mnu; echo rc=\$?"
check "the menu is shown" '║ Topic +║'
T send-keys -t t F1
check "the help program has the terminal and its one argument as text" \
  '^HELP FOR \[a "b" \$\(c\);d\] WITH 1 ARGUMENT\(S\)$'
check_absent "the menu is not drawn while the program runs" '║ Topic +║'
T send-keys -t t Enter
check "the menu is drawn again when the program ends" '║ Topic +║'
check_absent "the help program's text is gone" 'HELP FOR'
T send-keys -t t Down Enter
check "the menu still answers" '^rc=2$'

# ---- A help program that draws nothing for a while: the "Getting help..." box stays on
# the terminal until the program draws over it, and the menu comes back after it.
cat >"$WORK/slowhelp" <<HELP
#!/bin/sh
while [ ! -e "$WORK/go" ]; do sleep 0.05; done
HELP
chmod +x "$WORK/slowhelp"
printf '#Help=slowhelp\n5\n3\nMenu\nTopic<!x\nOther\n' >"$WORK/slow.mnu"
run "clear; echo marker-slow; $PELMORA @slow.mnu; echo rc=\$?"
check "the menu for the slow help program" '║ Topic +║'
T send-keys -t t F1
check "the box stays while the program runs" 'Getting help\.\.\.'
check_absent "the shell's screen is not shown meanwhile" '^marker-slow$'
touch "$WORK/go"
# The menu never left the screen, so only the box's going shows the program has ended.
check_absent "the box goes when the program ends" 'Getting help' 10
check "the menu is there then" '║ Topic +║'
T send-keys -t t Escape
check "the menu ends" '^rc=0$'

# ---- Quick clicks: a terminal often sends a press and its release in one read; the help
# page and the viewer must still see the button down.
printf 'Title\nalpha\nbeta\ngamma\n' >"$WORK/h.hlp"
printf '5\n3\nMenu\nFile>h.hlp\nOther\n' >"$WORK/page.mnu"
run "clear; $PELMORA @page.mnu; echo rc=\$?"
check "the menu with a help file" '║ File +║'
T send-keys -t t F1
check "the help page with F1 more" 'F1 more    Esc exit help'
click 44 21 0
check "a quick click on F1 more opens the viewer" '═ Title ═'
# The viewer's lines start on line 8: "gamma" is on line 10.
click 30 10 0
check "a quick click on another line moves the pointer" '║►gamma +'
click 30 10 0
check "a quick click on the current line closes the viewer and the page" '║ Other +║'
check_absent "nothing of the help is left" 'Title|F1 more'
T send-keys -t t F1
check "the help page again" 'F1 more    Esc exit help'
click 30 10 2
check "a quick right click on the page opens the viewer" '═ Title ═'
T send-keys -t t Escape
check "Esc closes the viewer" '║ Other +║'
T send-keys -t t Escape
check "the menu ends" '^rc=0$'

# ---- Screen files across the runs of a script
run "clear; $PELMORA 2 2 First A B /Keep; $PELMORA 30 10 Second One Two /SaveScr"
check "the first menu" '║ A +║'
T send-keys -t t Escape
check "the second menu over the kept first one" '═ Second ═'
T send-keys -t t Escape
wait_prompt
run "clear; $PELMORA 30 10 Third One Two /GetScr"
check "/GetScr: the third menu" '═ Third ═'
check "/GetScr: over the saved screen" '═ First ═'
T send-keys -t t Escape
wait_prompt
check_absent "/GetScr: the cleared screen comes back" '═ (First|Third) ═'
run "clear; $PELMORA 30 10 Third One Two /GetScr /Keep"
check "/GetScr /Keep: the third menu" '═ Third ═'
T send-keys -t t Escape
wait_prompt
check "/GetScr /Keep: the saved screen stays" '═ First ═'
check "/GetScr /Keep: the menu stays" '═ Third ═'

finish
