# The test machine for the kit on the Linux console and a serial line, shared by
# tests/console/run and bench/console/run (sourced; bash).
#
# A Debian kernel, fetched as a user would and never installed, boots in QEMU without
# KVM from an initramfs of static busybox, the kit's static programs, the terminfo
# entries of the terminals tried and the host's bash for the demo script. The guest sees:
#   tty1   the VGA text console (vgacon); keys come through the monitor's sendkey
#   ttyS0  a serial terminal at 9600 baud; its bytes are the host's FIFOs s0.in / s0.out
#   ttyS1  the agent (tests/console/agent), which starts commands and answers
# Every wait has a deadline; console_stop (run from the callers' EXIT trap) kills QEMU and
# the readers and removes the run folder.
#
# Needs BUILD (a build folder with bin/) and SRC (the source tree) set by the caller.

# The kit's programs: the one list, programs.txt.
# Text is read as UTF-8 whatever locale the run was started with (none, in a container).
export LC_ALL=C.UTF-8
CONSOLE_PROGRAMS=$(grep -E '^[a-z][a-z0-9]*$' "$SRC/programs.txt")
QEMU_PID=
CONSOLE_PIDS=()
RUN=

now_ms() { NOW_MS=$(( ${EPOCHREALTIME/./} / 1000 )); }

# The kernel: the image that linux-image-amd64 currently depends on, downloaded and
# unpacked once into BUILD/console-cache, where later runs find it.
console_kernel() {
  local cache=$BUILD/console-cache pkg deb
  KERNEL=$(ls "$cache"/linux-image-*/boot/vmlinuz-* 2>/dev/null | sort -V | tail -n 1)
  if [ -n "$KERNEL" ]; then console_vmlinux; return 0; fi
  command -v apt-get >/dev/null || { echo "console: apt-get is needed to fetch the kernel" >&2; return 1; }
  pkg=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
  if [ -z "$pkg" ]; then
    apt-get update -qq >/dev/null 2>&1
    pkg=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
  fi
  [ -n "$pkg" ] || { echo "console: no linux-image-amd64 in the package lists" >&2; return 1; }
  mkdir -p "$cache/download"
  (cd "$cache/download" && apt-get download -q "$pkg" >/dev/null 2>&1) || {
    echo "console: apt-get download $pkg failed" >&2; rm -rf "$cache/download"; return 1; }
  deb=$(ls "$cache"/download/"$pkg"_*.deb)
  rm -rf "$cache/$pkg"
  dpkg-deb -x "$deb" "$cache/$pkg" || { rm -rf "$cache/download" "$cache/$pkg"; return 1; }
  # Only the image is used: the console, serial and initramfs drivers are built in, so the
  # 400 MB of modules would only fill the build folder.
  rm -rf "$cache/$pkg/lib" "$cache/$pkg/usr" "$cache/download"
  KERNEL=$(ls "$cache"/"$pkg"/boot/vmlinuz-* | tail -n 1)
  [ -f "$KERNEL" ] || return 1
  console_vmlinux
}

# The initramfs (cpio, newc, uncompressed: unpacking is quicker than inflating under TCG).
# Extra files to ship: "HOSTPATH:GUESTPATH" arguments.
console_initramfs() {
  local root=$RUN/root p t f
  mkdir -p "$root"/{bin,dev,proc,sys,tmp,etc,usr/share/terminfo/l,usr/share/terminfo/v,work}
  ! command -v file >/dev/null || file -b -L "$(command -v busybox)" | grep -q "statically linked" || {
    echo "console: busybox is not static (Debian: busybox-static)" >&2; return 1; }
  cp "$(command -v busybox)" "$root/bin/busybox"
  for p in $CONSOLE_PROGRAMS; do
    [ -x "$BUILD/bin/$p" ] || { echo "console: $BUILD/bin/$p is missing" >&2; return 1; }
    ! command -v file >/dev/null || file -b "$BUILD/bin/$p" | grep -q "statically linked" || {
      echo "console: $BUILD/bin/$p is not static (configure with -DPELMORA_STATIC=ON)" >&2; return 1; }
    cp "$BUILD/bin/$p" "$root/bin/"
  done
  for t in l/linux v/vt100 v/vt220; do
    for f in /usr/share/terminfo/$t /lib/terminfo/$t; do
      [ -f "$f" ] && { cp "$f" "$root/usr/share/terminfo/$t"; break; }
    done
    [ -f "$root/usr/share/terminfo/$t" ] || { echo "console: no terminfo entry ${t#*/} on the host" >&2; return 1; }
  done
  # The demo is a bash script: the host's bash goes in with the libraries it is linked
  # against, and env for its first line.
  f=$(command -v bash)
  cp "$f" "$root/bin/bash"
  for f in $(ldd "$f" 2>/dev/null | grep -o '/[^ ]*'); do
    mkdir -p "$root${f%/*}" && cp -L "$f" "$root$f" || { echo "console: cannot copy $f for bash" >&2; return 1; }
  done
  mkdir -p "$root/usr/bin" && ln -s /bin/busybox "$root/usr/bin/env"
  cp "$SRC/tests/console/init" "$root/init"
  cp "$SRC/tests/console/agent" "$SRC/tests/console/vcswait" "$root/bin/"
  for f in "$@"; do cp "${f%%:*}" "$root/${f#*:}"; done
  (cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null) >"$RUN/initrd.cpio"
}

# Boots the machine and waits for the agent. The run folder lives in the build folder, so
# nothing lands in /tmp, and goes with console_stop.
console_boot() {
  local deadline
  for f in s0 s1 mon; do mkfifo "$RUN/$f.in" "$RUN/$f.out"; done
  # vt.global_cursor_default stays as it is: the resting cursor is one of the checks.
  qemu-system-x86_64 -accel tcg -machine pc -m ${CONSOLE_MEM:-128} -smp 1 -nodefaults -no-user-config \
    -vga std -display none -no-reboot \
    -kernel "$KERNEL" -initrd "$RUN/initrd.cpio" \
    -append "console=ttyS0,9600n8 console=tty1 quiet loglevel=0 panic=-1 mitigations=off tsc=reliable ${CONSOLE_APPEND:-}" \
    -serial "pipe:$RUN/s0" -serial "pipe:$RUN/s1" -monitor "pipe:$RUN/mon" \
    </dev/null >"$RUN/qemu.log" 2>&1 &
  QEMU_PID=$!
  # Opened read-write: no open blocks, whether QEMU has its ends yet or not.
  exec {S0_FD}<>"$RUN/s0.in" {AGENT_FD}<>"$RUN/s1.in" {MON_FD}<>"$RUN/mon.in"
  cat 0<>"$RUN/s0.out" >"$RUN/s0.log" & CONSOLE_PIDS+=($!)
  cat 0<>"$RUN/s1.out" >"$RUN/s1.log" & CONSOLE_PIDS+=($!)
  cat 0<>"$RUN/mon.out" >"$RUN/mon.log" & CONSOLE_PIDS+=($!)
  now_ms; deadline=$((NOW_MS + ${CONSOLE_BOOT_SECONDS:-180} * 1000))
  until grep -aq '^ready' "$RUN/s1.log" 2>/dev/null; do
    now_ms
    if [ "$NOW_MS" -gt "$deadline" ] || ! kill -0 "$QEMU_PID" 2>/dev/null; then
      now_ms
      if kill -0 "$QEMU_PID" 2>/dev/null; then
        echo "console: the test machine did not come up in $(( (NOW_MS - deadline) / 1000 + ${CONSOLE_BOOT_SECONDS:-180} )) s (the agent's line: $(head -c 200 "$RUN/s1.log" | tr -c '[:print:]' .))" >&2
      else
        echo "console: QEMU ended before the test machine came up" >&2
      fi
      sed 's/^/  qemu: /' "$RUN/qemu.log" >&2
      return 1
    fi
    sleep 0.1
  done
}

console_stop() {
  local p
  if [ -n "$QEMU_PID" ]; then
    kill -9 "$QEMU_PID" 2>/dev/null
    wait "$QEMU_PID" 2>/dev/null
  fi
  for p in "${CONSOLE_PIDS[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  [ -n "${S0_FD:-}" ] && exec {S0_FD}>&- {AGENT_FD}>&- {MON_FD}>&-
  [ -n "$RUN" ] && rm -rf "$RUN"
  QEMU_PID= CONSOLE_PIDS=() RUN=
}

# Waits for the agent's "rc ID N" line; sets RC (empty when the deadline passed).
AGENT_ID=0
agent_wait() {
  local id=$1 seconds=${2:-60} deadline line
  now_ms; deadline=$((NOW_MS + seconds * 1000))
  RC=
  while :; do
    line=$(grep -a -m 1 "^rc $id " "$RUN/s1.log")
    if [ -n "$line" ]; then RC=${line##* }; return 0; fi
    now_ms; [ "$NOW_MS" -gt "$deadline" ] && return 1
    sleep 0.03
  done
}

# Runs a shell command in the guest and waits for it: OUT its output, RC its exit code.
guest() {
  local id=$((++AGENT_ID))
  printf '%s sh %s\n' "$id" "$1" >&"$AGENT_FD"
  OUT=
  agent_wait "$id" "${2:-60}" || return 1
  OUT=$(grep -a "^out $id " "$RUN/s1.log" | sed "s/^out $id //")
}

# Starts a command on a terminal of the guest (tty1 or ttyS0); JOB is its id for agent_wait.
start_on() {
  JOB=$((++AGENT_ID))
  printf '%s run %s %s\n' "$JOB" "$1" "$2" >&"$AGENT_FD"
}

# A key through the monitor, as typed on the PC keyboard of the VGA console.
sendkey() { printf 'sendkey %s\n' "$1" >&"$MON_FD"; }

# Bytes that ttyS0's terminal sends, in printf's notation.
serial_send() { printf "$1" >&"$S0_FD"; }

serial_bytes() { SERIAL_BYTES=$(stat -c %s "$RUN/s0.log"); }

# Waits until ttyS0 has been quiet for QUIET ms after at least one byte beyond FROM;
# sets SERIAL_BYTES. Output is not paced by the emulated line, so a frame arrives as
# one burst and the quiet gap ends it.
serial_settle() {
  local from=$1 quiet=${2:-400} seconds=${3:-15} deadline last=-1 since
  now_ms; deadline=$((NOW_MS + seconds * 1000)); since=$NOW_MS
  while :; do
    serial_bytes
    now_ms
    if [ "$SERIAL_BYTES" != "$last" ]; then last=$SERIAL_BYTES; since=$NOW_MS
    elif [ "$SERIAL_BYTES" -gt "$from" ] && [ $((NOW_MS - since)) -ge "$quiet" ]; then return 0
    fi
    [ "$NOW_MS" -gt "$deadline" ] && return 1
    sleep 0.05
  done
}

# The cells of /dev/vcsaN as hex: VCSA (4 header bytes: lines, columns, cursor column and
# line from 0, then character and attribute per cell).
read_vcsa() {
  guest "od -An -v -tx1 /dev/vcsa${1:-1} | tr -d ' \\n'; echo" || return 1
  VCSA=$OUT
  [ ${#VCSA} -eq 8008 ]
}

# Under TCG the image's own xz unpacking takes seconds of every boot. The kernel has a PVH
# entry, so QEMU boots the unpacked ELF image as well: it is unpacked once, beside the
# package's files. Without xz on the host the packed image boots as it is.
console_vmlinux() {
  local dir=${KERNEL%/boot/*} off
  if [ ! -s "$dir/vmlinux" ] && command -v xz >/dev/null; then
    off=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$KERNEL" | head -n 1 | cut -d: -f1)
    if [ -n "$off" ]; then
      tail -c +$((off + 1)) "$KERNEL" | xz -dc --single-stream >"$dir/vmlinux.part" 2>/dev/null &&
        [ "$(head -c 4 "$dir/vmlinux.part" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] &&
        mv "$dir/vmlinux.part" "$dir/vmlinux"
      rm -f "$dir/vmlinux.part"
    fi
  fi
  [ -s "$dir/vmlinux" ] && KERNEL=$dir/vmlinux
  return 0
}
