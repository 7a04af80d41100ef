#!/usr/bin/env bash
# The set-up's steps (tests/steps.sh, as examples/run-demo and tests/install-deps use
# them): one line each, the tools' output in the log only; a failure shows the log's last
# lines, the command that failed and the one to retry, and passes the exit code on.
set -u
export LC_ALL=C.UTF-8
. "$(dirname "$0")/../steps.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILED=0
ok() { echo "ok: $1"; }
fail() { echo "FAIL: $1"; FAILED=1; }
export STEPS_LOG=$WORK/log

out=$(run_step "Configuring" sh -c 'echo chatter; echo more chatter >&2'); rc=$?
[ "$rc" = 0 ] && [[ $out =~ ^"Configuring ... done ("[0-9]+" s)"$ ]] && grep -q '^more chatter$' "$STEPS_LOG" &&
  ok "a step that works is one line; its output is in the log" || fail "step ($rc): $out"

out=$(run_build_step "Building" sh -c 'echo "[ 50%] Building x.o"; echo "[100%] Linking x"'); rc=$?
[ "$rc" = 0 ] && [[ $out =~ ^"Building ... done ("[0-9]+" s)"$ ]] && grep -q '^\[100%\] Linking x$' "$STEPS_LOG" &&
  ok "a build step that works is one line; the build's lines are in the log" || fail "build step ($rc): $out"

for kind in run_step run_build_step; do
  out=$(STEPS_RETRY="examples/run-demo" $kind "Installing" sh -c 'echo E: no such package >&2; exit 100'); rc=$?
  if [ "$rc" = 100 ] && [[ $out == "Installing ... failed ("*"exit code 100)"* ]] &&
    [[ $out == *"The last lines of $STEPS_LOG:"*"  E: no such package"* ]] &&
    [[ $out == *"The command that failed: sh -c"* ]] && [[ $out == *"To retry: examples/run-demo" ]]; then
    ok "$kind: a failure shows the log's last lines and the retry command"
  else
    fail "$kind failure ($rc): $out"
  fi
done
exit $FAILED
