#!/usr/bin/env bash
# cpack -G DEB makes a package holding the programs, pages and documents under /usr, and
# makes it again to see that the two are the same byte for byte. As
# root, and only where the kit is not installed already, the package is installed,
# pelmora run from it, and the package removed and purged again, so the system is left
# as it was. Without root, or with dpkg busy or the kit present, that part is skipped
# (exit code 77).
#   deb_test.sh BUILD_DIR
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
# dpkg, useradd and their helpers (ldconfig) live in sbin, which a PATH such as env -i
# PATH=/usr/bin:/bin leaves out.
export PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

command -v dpkg-deb >/dev/null || { echo "skipped: no dpkg-deb (not a Debian system)"; exit 77; }
(cd "$work" && env -u SOURCE_DATE_EPOCH cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/log" 2>&1 ||
  { cat "$work/log"; echo "FAIL: cpack -G DEB"; exit 1; }
deb=$(ls "$work"/out/pelmora-kit_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/log"; echo "FAIL: no pelmora-kit_*.deb made"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = pelmora-kit ] || fail "package name"
# The completions need bash-completion, which a minimal system lacks.
[ "$(dpkg-deb -f "$deb" Suggests)" = bash-completion ] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"

# A second package of the same build, made once the clock has moved past the first one's
# second, is the same byte for byte: its time stamps are the last commit's, not the clock's.
made=$(date +%s)
while [ "$(date +%s)" = "$made" ]; do sleep 0.2; done
(cd "$work" && env -u SOURCE_DATE_EPOCH cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/again") \
  >"$work/log" 2>&1 || { cat "$work/log"; fail "cpack -G DEB, the second time"; }
cmp -s "$deb" "$work"/again/pelmora-kit_*.deb || fail "two packages of one build differ"
contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for f in ./usr/bin/pelmora ./usr/share/man/man1/pelmora.1.gz ./usr/share/man/man5/pelmora-menu.5.gz \
         ./usr/share/doc/pelmora-kit/README.md ./usr/share/doc/pelmora-kit/LICENSE \
         ./usr/share/doc/pelmora-kit/copyright ./usr/share/doc/pelmora-kit/changelog.gz; do
  echo "$contents" | grep -qxF "$f" || fail "$f not in the package"
done
for program in "$build"/bin/*; do
  echo "$contents" | grep -qxF "./usr/bin/$(basename "$program")" || fail "$(basename "$program") not in the package"
done
# The package of this build passes lintian too: the static single-file build's package
# says in its overrides that its programs are linked statically on purpose.
command -v lintian >/dev/null || fail "lintian is not installed (bash tests/install-deps test installs it)"
if command -v lintian >/dev/null; then
  TMPDIR="$work" lintian --pedantic --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian"; fail "lintian on $(basename "$deb")"; }
fi
[ "$failures" = 0 ] || exit 1

[ "$(id -u)" = 0 ] || { echo "skipped installing: not root"; exit 77; }
# One installation at a time on this machine: apt runs by others and this test run in
# other build folders. The lock is taken on dpkg's own folder, so no file is left behind.
exec 9</var/lib/dpkg
flock -w 300 9 || { echo "skipped installing: package tools busy"; exit 77; }
if dpkg -s pelmora-kit >/dev/null 2>&1 || [ -e /usr/bin/pelmora ]; then
  echo "skipped installing: the kit is installed on this system already"; exit 77
fi
remove() { dpkg --purge pelmora-kit >/dev/null 2>&1; }
trap 'remove; rm -rf "$work"' EXIT

dpkg -i "$deb" >"$work/log" 2>&1 || { cat "$work/log"; fail "dpkg -i"; }
out=$(/usr/bin/pelmora </dev/null)
status=$?
[ "$status" = 0 ] || fail "pelmora without arguments: exit code $status"
case $out in "Pelmora v"*) ;; *) fail "pelmora wrote no usage text" ;; esac
# Minimal systems (container images) may keep dpkg from unpacking manual pages at all.
if command -v man >/dev/null && [ -e /usr/share/man/man1/pelmora.1.gz ]; then
  [ "$(man -w pelmora 2>&1)" = /usr/share/man/man1/pelmora.1.gz ] || fail "man -w pelmora"
fi
dpkg -r pelmora-kit >"$work/log" 2>&1 || { cat "$work/log"; fail "dpkg -r"; }
[ ! -e /usr/bin/pelmora ] || fail "/usr/bin/pelmora left after dpkg -r"
[ ! -e /usr/share/doc/pelmora-kit ] || fail "/usr/share/doc/pelmora-kit left after dpkg -r"
remove
dpkg -s pelmora-kit >/dev/null 2>&1 && fail "pelmora-kit still known to dpkg after purge"
[ "$failures" = 0 ] && echo "installed, ran and removed $(basename "$deb")"
[ "$failures" = 0 ]
