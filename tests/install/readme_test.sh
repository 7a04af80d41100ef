# The README as a newcomer uses it: every package the set-up commands can install is
# named in it, and its shell examples are safe to paste into an interactive bash (in
# tmux): each one leaves the shell running and finds every command it names. The
# programs run in the headless display, each ended by its first key, Esc.
. "$(dirname "$0")/../terminal/tmux_lib.sh"
SRC=$(cd "$(dirname "$0")/../.." && pwd)
README=$SRC/README.md

# The packages tests/install-deps asks for: "want NAME" and the TOOL:PACKAGE pairs of its
# loops.
packages=$( { grep -oE 'want [a-z0-9][a-z0-9.+-]*' "$SRC/tests/install-deps" | cut -d' ' -f2
  grep -E '^ *for tool in .*want "\$\{tool#\*:\}"|^ *for tool in [^;]*:' "$SRC/tests/install-deps" |
    grep -oE '[a-z0-9+.-]+:[a-z0-9][a-z0-9+.-]*' | cut -d: -f2; } | sort -u)
missing=""
for p in $packages; do grep -qF "\`$p\`" "$README" || missing="$missing $p"; done
if [ -n "$packages" ] && [ -z "$missing" ]; then echo "ok: the README names every package install-deps installs"
else echo "FAIL: the README does not name:$missing"; FAILED=1; fi

# The indented code blocks of the sections with examples for scripts, one file each.
blocks=$WORK/blocks
mkdir "$blocks"
awk -v dir="$blocks" '
  /^## / { keep = ($0 == "## Using the kit from a shell script" || $0 == "## Coming from dialog or whiptail") }
  keep && /^    / { if (!open) { n++; open = 1 } sub(/^    /, ""); print > (dir "/" n); next }
  keep && /^$/ && open { print "" > (dir "/" n); next }
  { open = 0 }' "$README"
count=$(ls "$blocks" | wc -l)
((count >= 5)) || { echo "FAIL: only $count example blocks found in the README"; FAILED=1; }

# A folder of the newcomer's: the source tree's examples and README, a report.txt.
HOME_DIR=$WORK/home
mkdir "$HOME_DIR"
ln -s "$SRC/examples" "$HOME_DIR/examples"
cp "$README" "$HOME_DIR/README.md"
printf 'a line\n' >"$HOME_DIR/report.txt"
start_shell
run "export PATH=$BIN:\$PATH PELMORA_DISPLAY=headless PELMORA_KEYS=Esc; cd $HOME_DIR"
for i in $(seq "$count"); do
  sync_shell
  T send-keys -t t -l "clear"; T send-keys -t t Enter
  wait_gone "^sync-" 5
  T load-buffer -b readme "$blocks/$i"
  T paste-buffer -d -b readme -t t
  first=$(grep -v '^#' "$blocks/$i" | grep -m1 . | cut -c1-50)
  if wait_prompt 30 && sync_shell; then
    echo "ok: example $i ($first): the shell is still there"
  else
    echo "FAIL: example $i ($first) ended or hung the shell"
    screen | sed 's/^/  | /'
    FAILED=1
    break
  fi
  check_absent "example $i: every command is found" 'command not found|No such file|syntax error' 0
done
finish
