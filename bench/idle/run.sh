#!/usr/bin/env bash
# Idle cost of the terminal display: WaitKey waits 10 s in an 80 x 25 tmux window while
# its CPU time and wake-ups are read from /proc; then the start-up time, and a key typed
# before the start ending it at once.
#
#   bench/idle/run.sh [BUILD_DIR]     (default: build; the programs are in BUILD_DIR/bin)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=$(cd "${1:-build}/bin" && pwd)
secs=10
work=$(mktemp -d)
sock="pelmora-bench-$$"
T() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'T kill-server >/dev/null 2>&1; sleep 0.1; rm -rf "$work"' EXIT
T new-session -d -x 80 -y 25 -s b \
  "env -i HOME=$work PATH=/usr/bin:/bin TERM=xterm-256color XDG_RUNTIME_DIR=$work PS1='$ ' bash --norc --noprofile"
T set-option -g status off
wait_for() {
  local deadline=$((SECONDS + 5))
  until T capture-pane -p -t b | grep -qE -- "$1"; do
    ((SECONDS <= deadline)) || { echo "timed out waiting for /$1/" >&2; exit 1; }
    sleep 0.02
  done
}
run() { T send-keys -t b -l "$1"; T send-keys -t b Enter; }
wait_for '^\$ ?$'

# --- idle -----------------------------------------------------------------------------
run "$bin/waitkey; echo"
wait_for 'continue\.\.\.$'
shell_pid=$(T display -p -t b '#{pane_pid}')
pid=$(ps -o pid= --ppid "$shell_pid" | head -1 | tr -d ' ')
cpu_ns() { awk '{print $1}' "/proc/$pid/schedstat"; }  # time on a CPU, nanoseconds
switches() { awk '/^voluntary_ctxt_switches/ {v=$2} /^nonvoluntary_ctxt_switches/ {n=$2} END {print v + n}' "/proc/$pid/status"; }
t0=$(cpu_ns); s0=$(switches); start=$(date +%s%N)
sleep "$secs"
t1=$(cpu_ns); s1=$(switches); end=$(date +%s%N)
T send-keys -t b x
wait_for '^\$ ?$'
elapsed_ms=$(((end - start) / 1000000))
awk -v t=$((t1 - t0)) -v ms="$elapsed_ms" -v w=$((s1 - s0)) 'BEGIN {
  printf "idle %.1f s: CPU %.4f %% of one core (%.2f ms on a CPU), %d wake-ups (%.2f per second)\n",
    ms / 1000, 100 * (t / 1e6) / ms, t / 1e6, w, w / (ms / 1000) }'

# --- start-up -------------------------------------------------------------------------
# HasMouse opens the display (raw mode, cursor position query, mouse reporting) and gives
# it back at once: its whole run bounds the time to WaitKey's prompt from above.
# The same loop over /bin/true shows what starting any program costs on this machine.
for prog in "$bin/hasmouse" /bin/true; do
  run "clear; TIMEFORMAT=%3R; for i in \$(seq 20); do time $prog; done 2>$work/startup; echo done"
  wait_for '^done$'
  sort -n "$work/startup" | awk -v p="$(basename "$prog")" '{ a[NR] = $1 * 1000 } END {
    printf "start-up and end (%s, %d runs): median %.0f ms, best %.0f ms, worst %.0f ms\n",
      p, NR, a[int((NR + 1) / 2)], a[1], a[NR] }'
done

# --- typed ahead ----------------------------------------------------------------------
run "clear; sleep 0.5; TIMEFORMAT=%3R; { time $bin/waitkey; } 2>$work/ahead; echo; echo ended"
T send-keys -t b -l "k"
wait_for '^ended$'
echo "a key typed before the start: WaitKey ended $(awk '{ printf "%.0f ms", $1 * 1000 }' "$work/ahead") after it was started"
