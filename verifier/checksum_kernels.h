// The inner loops of the track checksums, in a plain form and, where the
// processor has AVX2, a vector form picked at run time. Both give the same
// results bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "track_checksum.h"

namespace kelvo::arcue {

// The sums of the 64-bit products m × w: of their low halves (v1) and of
// their high halves (v2 adds these to v1), both mod 2^32.
struct ProductSums {
  uint32_t lo = 0;
  uint32_t hi = 0;
};

enum class KernelKind { kPlain, kAvx2 };

// Adds (m0 + i) × w[i] for i = 0 … count − 1 into sums; the multiplier wraps
// at 2^32.
void SumProducts(uint32_t m0, const SampleWord* w, size_t count, ProductSums& sums);
// Whether any 16-bit half of the words is zero.
bool HasZeroHalf(const SampleWord* w, size_t count);
// Writes the non-zero 16-bit halves of the words, in order, to kept (room
// for 2 × count halves) and returns their number.
size_t KeepNonzeroHalves(const SampleWord* w, size_t count, uint16_t* kept);

// The kernels the three functions above use: AVX2 when the processor has it,
// unless ForcePlainKernels(true) was called (the tests compare both paths).
KernelKind ActiveKernels();
void ForcePlainKernels(bool plain);
bool ProcessorHasAvx2();

// Each form on its own; the AVX2 ones only where ProcessorHasAvx2().
void SumProductsPlain(uint32_t m0, const SampleWord* w, size_t count, ProductSums& sums);
bool HasZeroHalfPlain(const SampleWord* w, size_t count);
size_t KeepNonzeroHalvesPlain(const SampleWord* w, size_t count, uint16_t* kept);
void SumProductsAvx2(uint32_t m0, const SampleWord* w, size_t count, ProductSums& sums);
bool HasZeroHalfAvx2(const SampleWord* w, size_t count);
size_t KeepNonzeroHalvesAvx2(const SampleWord* w, size_t count, uint16_t* kept);

}  // namespace kelvo::arcue
