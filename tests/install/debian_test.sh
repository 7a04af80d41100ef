#!/usr/bin/env bash
# The Debian package, built the Debian way (dpkg-buildpackage with debian/) and with
# cpack -G DEB from the same dynamically linked build, passes lintian --pedantic with no
# error and no warning. The sources are copied to a folder of the test's own, since
# dpkg-buildpackage writes the package beside the source tree. Without the Debian tools
# (lintian, debhelper, dpkg-dev, fakeroot) the test is skipped (exit code 77).
#   debian_test.sh SOURCE_DIR [JOBS]
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
set -u
src=$(cd "$1" && pwd)
jobs=${2:-4}
for tool in dpkg-buildpackage dh lintian fakeroot cpack; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tree=$work/pelmora-kit
mkdir "$tree"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$src" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$tree")
else
  (cd "$src" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$tree"
fi

(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs nocheck noddebs" dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; echo "FAIL: dpkg-buildpackage"; exit 1; }
deb=$(ls "$work"/pelmora-kit_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { tail -20 "$work/build.log"; echo "FAIL: dpkg-buildpackage made no package"; exit 1; }
# Debian's build flags (fortified functions, hardening) leave the compiler nothing to say.
warnings=$(grep -E ': warning:' "$work/build.log")
[ -z "$warnings" ] || fail "the compiler warned under Debian's build flags: $warnings"

# lintian: any error or warning fails; the pedantic and informational notes are shown.
# Its ELF index goes to a temporary file that it leaves behind: in the test's own folder.
check() {
  local what=$1 deb=$2 out
  out=$(TMPDIR="$work" lintian --pedantic --fail-on error,warning "$deb" 2>&1 | grep -v "root privileges is not recommended"; exit "${PIPESTATUS[0]}")
  local status=$?
  [ -z "$out" ] || echo "$out" | sed "s/^/  $what: /"
  [ "$status" = 0 ] || fail "lintian on the package $what built"
}
check dpkg-buildpackage "$deb"
contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for f in ./usr/bin/pelmora ./usr/share/man/man1/pelmora.1.gz ./usr/share/doc/pelmora-kit/copyright \
         ./usr/share/doc/pelmora-kit/changelog.gz; do
  echo "$contents" | grep -qxF "$f" || fail "$f not in the package dpkg-buildpackage built"
done
[ "$(dpkg-deb -f "$deb" Suggests)" = bash-completion ] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"
dpkg-deb -f "$deb" Depends | grep -q libtinfo || fail "no dependency on libtinfo: $(dpkg-deb -f "$deb" Depends)"

# cpack from the build folder dh made: the same programs, packed by CMake's rules.
obj=$(ls -d "$tree"/obj-* 2>/dev/null | head -1)
[ -n "$obj" ] || { echo "FAIL: no dh build folder"; exit 1; }
(cd "$work" && cpack -G DEB --config "$obj/CPackConfig.cmake" -B "$work/cpack") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
cdeb=$(ls "$work"/cpack/pelmora-kit_*.deb 2>/dev/null | head -1)
[ -n "$cdeb" ] || { cat "$work/cpack.log"; echo "FAIL: cpack made no package"; exit 1; }
check "cpack -G DEB" "$cdeb"
# Debian's tools gzip the larger documents as well; otherwise the files are the same.
files() { dpkg-deb -c "$1" | awk '$NF != "./" { sub(/\.gz$/, "", $NF); print $NF }' | sort; }
differ=$(diff <(files "$deb") <(files "$cdeb"))
[ -z "$differ" ] || fail "the two packages hold different files (< dpkg-buildpackage, > cpack): $differ"
[ "$(dpkg-deb -f "$deb" Version)" = "$(dpkg-deb -f "$cdeb" Version)" ] ||
  fail "versions differ: debian/changelog says $(dpkg-deb -f "$deb" Version), CMake $(dpkg-deb -f "$cdeb" Version)"

[ "$failures" = 0 ] && echo "lintian passes both packages"
[ "$failures" = 0 ]
