# tests/install-deps run by a user who has sudo installed but is not in the sudoers file:
# in a terminal, where sudo asks for the password, and without one. Either way the user
# gets the apt-get command to run as root, never sudo's refusal. The user is made for the
# test and removed after it; the script and a bin folder without cmake, make and g++ (so
# that something is missing) lie in a folder of the test's own that the user can reach.
. "$(dirname "$0")/../terminal/tmux_lib.sh"
DEPS=$(cd "$(dirname "$0")/.." && pwd)/install-deps
# dpkg, useradd and their helpers (ldconfig) live in sbin, which a PATH such as env -i
# PATH=/usr/bin:/bin leaves out.
export PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
[ "$(id -u)" = 0 ] || { echo "skipped: making a user needs root"; exit 77; }
command -v sudo >/dev/null ||
  { echo "FAIL: sudo is not installed (bash tests/install-deps test installs it)"; exit 1; }
USER_NAME=pelmora-nosudo-$$
useradd -M -d /nonexistent -s /bin/bash "$USER_NAME" || { echo "FAIL: useradd"; exit 1; }
at_cleanup "userdel '$USER_NAME'"
echo "$USER_NAME:pelmora-test-password" | chpasswd
DIR=$(mktemp -d /tmp/pelmora-sudo-test.XXXXXX)
at_cleanup "rm -rf '$DIR'"
chmod 0755 "$DIR"
mkdir "$DIR/bin"
for tool in bash id sudo env; do ln -s "$(command -v "$tool")" "$DIR/bin/$tool"; done
cp "$DEPS" "$DIR/install-deps"
want='apt-get update && apt-get install -y --no-install-recommends cmake make g\+\+'
as_user="$(command -v runuser) -u $USER_NAME -- env -i PATH=$DIR/bin bash $DIR/install-deps build"

# Without a terminal: sudo -n cannot ask.
out=$($as_user 2>&1 </dev/null); rc=$?
if [ "$rc" = 1 ] && grep -qE "$want" <<<"$out" && ! grep -q sudoers <<<"$out"; then
  echo "ok: without a terminal: the command to run as root"
else
  echo "FAIL: without a terminal (exit code $rc): $out"; FAILED=1
fi

# In a terminal sudo asks for the password; given it, it refuses this user.
start_shell
run "$as_user; echo rc=\$?"
if wait_for 'password for' 20; then
  T send-keys -t t -l 'pelmora-test-password'
  T send-keys -t t Enter
fi
check "in a terminal: the command to run as root" "$want" 20
check "in a terminal: exit code 1" '^rc=1$' 20
check_absent "in a terminal: no refusal from sudo" 'sudoers' 0
finish
