#!/usr/bin/env bash
# cmake --install into a temporary prefix, and with DESTDIR: every program built lands in
# bin with its manual page, the menu file page in man5, the documents and examples in
# share/doc/pelmora-kit; the installed programs run from there, the installed demo finds
# them on PATH, and the files install_manifest.txt lists are all there is to remove.
#   install_test.sh BUILD_DIR PROGRAM...     (the programs of programs.txt)
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
set -u
build=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1 || { cat "$work/log"; fail "cmake --install"; }

programs=0
for program in "$build"/bin/*; do
  name=$(basename "$program")
  programs=$((programs + 1))
  [ -x "$prefix/bin/$name" ] || fail "$name not installed in bin"
  [ -f "$prefix/share/man/man1/$name.1" ] || fail "no manual page $name.1"
done
[ "$programs" -gt 0 ] || fail "no programs in $build/bin"
[ -f "$prefix/share/man/man5/pelmora-menu.5" ] || fail "no pelmora-menu.5"
[ -f "$prefix/share/man/man7/pelmora-kit.7" ] || fail "no pelmora-kit.7"
for name in "$@"; do
  file=$prefix/share/bash-completion/completions/$name
  [ -f "$file" ] || fail "no bash completion for $name"
  # The installed copy carries the names itself: no programs.txt beside it.
  bash -c 'source "$1" && complete -p "$2"' _ "$file" "$name" >/dev/null 2>&1 ||
    fail "the installed completion does not complete $name"
done
doc=$prefix/share/doc/pelmora-kit
for f in README.md LICENSE CHANGELOG.md; do [ -f "$doc/$f" ] || fail "no $f in $doc"; done
[ -x "$doc/examples/demo.sh" ] || fail "examples/demo.sh missing or not executable"
[ ! -e "$doc/examples/run-demo" ] || fail "run-demo builds from the sources: not installed"
# Only the kit's programs go to bin: no test or developer tools.
extra=$(comm -13 <(ls "$build/bin") <(ls "$prefix/bin"))
[ -z "$extra" ] || fail "not the kit's: $extra"

# The installed programs run from the prefix, without the build folder.
out=$(env -i PATH="$prefix/bin" pelmora </dev/null)
status=$?
[ "$status" = 0 ] || fail "installed pelmora without arguments: exit code $status"
case $out in "Pelmora v"*) ;; *) fail "installed pelmora wrote no usage text: $out" ;; esac
if [ -x "$prefix/bin/rowcount" ]; then
  env -i PATH="$prefix/bin" rowcount "$doc/LICENSE" 5
  [ $? = 1 ] || fail "installed rowcount: LICENSE has more than 5 lines"
fi

if command -v man >/dev/null; then
  page=$(MANPATH="$prefix/share/man" man -w pelmora 2>&1)
  [ "$page" = "$prefix/share/man/man1/pelmora.1" ] || fail "man -w pelmora: $page"
  page=$(MANPATH="$prefix/share/man" man -w 5 pelmora-menu 2>&1)
  [ "$page" = "$prefix/share/man/man5/pelmora-menu.5" ] || fail "man -w 5 pelmora-menu: $page"
fi

# Installed, the demo finds the programs on PATH: no build folder beside it.
out=$(env PATH="$prefix/bin:/usr/bin:/bin" PELMORA_DISPLAY=headless PELMORA_KEYS=Esc "$doc/examples/demo.sh" 2>&1)
status=$?
[ "$status" = 0 ] && [ "$out" = "Bye." ] || fail "installed demo with the kit on PATH: exit code $status: $out"

# The README's way to uninstall: every file the install wrote is removed.
xargs rm -f < "$build/install_manifest.txt"
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "left after removing install_manifest.txt's files: $left"

# DESTDIR puts the whole prefix below a staging folder, as a packager expects.
DESTDIR=$work/stage cmake --install "$build" --prefix /opt/pk >"$work/log" 2>&1 ||
  { cat "$work/log"; fail "cmake --install with DESTDIR"; }
[ -x "$work/stage/opt/pk/bin/pelmora" ] || fail "DESTDIR: no stage/opt/pk/bin/pelmora"
[ -f "$work/stage/opt/pk/share/man/man1/pelmora.1" ] || fail "DESTDIR: no pelmora.1"
[ ! -e /opt/pk ] || fail "DESTDIR install wrote to /opt/pk"

[ "$failures" = 0 ] && echo "installed $programs programs"
[ "$failures" = 0 ]
