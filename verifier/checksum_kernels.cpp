#include "checksum_kernels.h"

#include <atomic>

namespace kelvo::arcue {
namespace {

std::atomic<bool> forcePlain{false};

}  // namespace

// Kept free of branches so that the compiler vectorises it for the baseline
// processor too.
void SumProductsPlain(uint32_t m0, const SampleWord* w, size_t count, ProductSums& sums) {
  uint32_t lo = sums.lo;
  uint32_t hi = sums.hi;
  for (size_t i = 0; i < count; ++i) {
    uint64_t product = uint64_t{static_cast<uint32_t>(m0 + i)} * w[i];
    lo += static_cast<uint32_t>(product);
    hi += static_cast<uint32_t>(product >> 32);
  }
  sums.lo = lo;
  sums.hi = hi;
}

// The classic zero-lane test for 16-bit lanes: a borrow out of a zero low
// half may mark the high half too, but only when there is a zero anyway.
bool HasZeroHalfPlain(const SampleWord* w, size_t count) {
  uint32_t any = 0;
  for (size_t i = 0; i < count; ++i) any |= (w[i] - 0x00010001u) & ~w[i] & 0x80008000u;
  return any != 0;
}

size_t KeepNonzeroHalvesPlain(const SampleWord* w, size_t count, uint16_t* kept) {
  size_t k = 0;
  for (size_t i = 0; i < count; ++i) {
    auto left = static_cast<uint16_t>(w[i]);
    auto right = static_cast<uint16_t>(w[i] >> 16);
    kept[k] = left;
    k += left != 0;
    kept[k] = right;
    k += right != 0;
  }
  return k;
}

bool ProcessorHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

KernelKind ActiveKernels() {
  return ProcessorHasAvx2() && !forcePlain.load(std::memory_order_relaxed) ? KernelKind::kAvx2 : KernelKind::kPlain;
}

void ForcePlainKernels(bool plain) { forcePlain.store(plain, std::memory_order_relaxed); }

void SumProducts(uint32_t m0, const SampleWord* w, size_t count, ProductSums& sums) {
  if (ActiveKernels() == KernelKind::kAvx2) {
    SumProductsAvx2(m0, w, count, sums);
  } else {
    SumProductsPlain(m0, w, count, sums);
  }
}

bool HasZeroHalf(const SampleWord* w, size_t count) {
  return ActiveKernels() == KernelKind::kAvx2 ? HasZeroHalfAvx2(w, count) : HasZeroHalfPlain(w, count);
}

size_t KeepNonzeroHalves(const SampleWord* w, size_t count, uint16_t* kept) {
  return ActiveKernels() == KernelKind::kAvx2 ? KeepNonzeroHalvesAvx2(w, count, kept)
                                              : KeepNonzeroHalvesPlain(w, count, kept);
}

}  // namespace kelvo::arcue
