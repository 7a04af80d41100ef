# The steps of a set-up, one line each: what the step does and how long it took; the
# tools' own output goes to the log file STEPS_LOG. Sourced by examples/run-demo and
# tests/install-deps.
#   run_step TITLE COMMAND...           "Configuring the build ... done (3 s)"
#   run_build_step TITLE COMMAND...     the same, with the build's progress figure on a
#                                       terminal ("Building the kit ... 42%")
# A step that fails says so, shows the log's last lines and the command to retry
# (STEPS_RETRY, else the step's own), and returns the command's status.

step_time() {  # START-SECONDS
  local s=$((SECONDS - $1))
  if ((s < 60)); then echo "$s s"; else echo "$((s / 60)) min $((s % 60)) s"; fi
}

step_begin() {  # TITLE COMMAND...
  [ -t 1 ] && printf '%s ...' "$1"
  local title=$1
  shift
  printf '\n== %s: %s\n' "$title" "$*" >>"$STEPS_LOG"
}

# The step's line, which replaces what a terminal showed while it ran; on a failure the
# log's last lines, the command that failed and the one to retry. Returns STATUS.
step_end() {  # TITLE START STATUS COMMAND...
  local title=$1 start=$2 status=$3
  shift 3
  [ -t 1 ] && printf '\r\033[K'
  if ((status == 0)); then
    printf '%s ... done (%s)\n' "$title" "$(step_time "$start")"
    return 0
  fi
  printf '%s ... failed (%s, exit code %s)\n' "$title" "$(step_time "$start")" "$status"
  echo "The last lines of $STEPS_LOG:"
  tail -n 15 "$STEPS_LOG" | sed 's/^/  /'
  echo "The command that failed: $*"
  echo "To retry: ${STEPS_RETRY:-$*}"
  return "$status"
}

run_step() {  # TITLE COMMAND...
  local title=$1 start=$SECONDS
  shift
  step_begin "$title" "$@"
  "$@" >>"$STEPS_LOG" 2>&1 </dev/null
  step_end "$title" "$start" "$?" "$@"
}

# The build tool's lines go to the log; "[ 42%]" (make) or "[17/40]" (ninja) is shown.
run_build_step() {  # TITLE COMMAND...
  local title=$1 start=$SECONDS status line percent shown=0
  shift
  step_begin "$title" "$@"
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$STEPS_LOG"
    percent=""
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then percent=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] && ((BASH_REMATCH[2] > 0)); then
      percent=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
    fi
    if [ -n "$percent" ] && ((percent > shown)) && [ -t 1 ]; then
      printf '\r%s ... %3s%%' "$title" "$percent"
      shown=$percent
    fi
  done < <("$@" 2>&1 </dev/null; echo "== exit code $?")
  status=$(tail -n 1 "$STEPS_LOG" | sed -n 's/^== exit code \([0-9]*\)$/\1/p')
  step_end "$title" "$start" "${status:-1}" "$@"
}
