# Builds one libFuzzer target with clang, AddressSanitizer and UBSan, and runs it for a
# bounded time on the corpus in the build folder. Sourced by tests/fuzz-*:
#   fuzz_run TARGET SECONDS SEED-FUNCTION [libFuzzer options...]
# SEED-FUNCTION writes the first seeds into the corpus folder it is given.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

fuzz_run() {
  local target=$1 seconds=$2 seed=$3
  shift 3
  local build=${FUZZ_BUILD_DIR:-build-fuzz}
  command -v clang++ >/dev/null || { echo "$target: clang++ is needed" >&2; exit 2; }
  cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELMORA_FUZZ=ON -DPELMORA_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link" \
    >/dev/null
  cmake --build "$build" --target "$target" -j "$(nproc)"
  local corpus=$build/${target%_fuzzer}-corpus
  mkdir -p "$corpus"
  [ -n "$(ls -A "$corpus")" ] || "$seed" "$corpus"
  ASAN_OPTIONS=detect_leaks=1 "$build/bin/$target" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 "$@" "$corpus"
}
