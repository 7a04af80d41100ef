/*
 * Picks the kernel set by asking the processor for AVX2. SSE2 needs no such test because x86-64
 * includes it, and other targets get the one-byte loops.
 */
#include "kernels.h"

namespace pieces {

#if defined(PIECES_X86)
namespace {
bool runs_avx2() { return __builtin_cpu_supports("avx2"); }
}  // namespace
#endif

KernelSet best_kernels() {
#if defined(PIECES_X86)
  // A function static is initialised once, even if threads race here, so later calls skip the
  // query.
  static const KernelSet chosen = runs_avx2() ? KernelSet::AVX2 : KernelSet::SSE2;
  return chosen;
#else
  return KernelSet::ONE_BYTE;
#endif
}

std::vector<KernelSet> runnable_kernels() {
  std::vector<KernelSet> sets{KernelSet::ONE_BYTE};
#if defined(PIECES_X86)
  sets.push_back(KernelSet::SSE2);
  if (runs_avx2()) sets.push_back(KernelSet::AVX2);
#endif
  return sets;
}

const char* kernel_name(KernelSet set) {
  switch (set) {
    case KernelSet::SSE2: return "sse2";
    case KernelSet::AVX2: return "avx2";
    case KernelSet::ONE_BYTE: break;
  }
  return "portable";
}

}  // namespace pieces
