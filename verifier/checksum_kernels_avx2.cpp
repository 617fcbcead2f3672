// The AVX2 forms of the checksum kernels. Only these functions are compiled
// for AVX2 (the target attribute, not a flag for the whole file), so no
// inline function of a header used here can end up in the program as an
// AVX2 copy that a processor without it would run.
#include <immintrin.h>

#include <array>

#include "checksum_kernels.h"

namespace kelvo::arcue {
namespace {

// For each set of zero halves among eight (bit j: half j is zero), the
// byte shuffle that moves the other halves to the front, and their number.
struct Compaction {
  alignas(16) std::array<std::array<uint8_t, 16>, 256> shuffle{};
  std::array<uint8_t, 256> kept{};
};

constexpr Compaction MakeCompaction() {
  Compaction c;
  for (size_t mask = 0; mask < 256; ++mask) {
    size_t k = 0;
    for (uint8_t half = 0; half < 8; ++half) {
      if ((mask >> half & 1) != 0) continue;
      c.shuffle[mask][2 * k] = static_cast<uint8_t>(2 * half);
      c.shuffle[mask][2 * k + 1] = static_cast<uint8_t>(2 * half + 1);
      ++k;
    }
    for (size_t b = 2 * k; b < 16; ++b) c.shuffle[mask][b] = 0x80;  // zero fill
    c.kept[mask] = static_cast<uint8_t>(k);
  }
  return c;
}

constexpr Compaction kCompaction = MakeCompaction();

}  // namespace

// Eight words a step: the even words of each 64-bit lane by one vector of
// multipliers and the odd words by another, as 32 × 32 → 64-bit products.
// The low halves are added in 64-bit lanes (their low 32 bits are the sum
// mod 2^32) and so are the high halves, shifted down.
__attribute__((target("avx2"))) void SumProductsAvx2(uint32_t m0, const SampleWord* w, size_t count,
                                                     ProductSums& sums) {
  const __m256i step = _mm256_set1_epi64x(8);
  __m256i evenM = _mm256_set_epi64x(m0 + 6LL, m0 + 4LL, m0 + 2LL, m0);
  __m256i oddM = _mm256_add_epi64(evenM, _mm256_set1_epi64x(1));
  __m256i lo = _mm256_setzero_si256();
  __m256i hi = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + i));
    __m256i even = _mm256_mul_epu32(words, evenM);
    __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(words, 32), oddM);
    lo = _mm256_add_epi64(lo, _mm256_add_epi64(even, odd));
    hi = _mm256_add_epi64(hi, _mm256_add_epi64(_mm256_srli_epi64(even, 32), _mm256_srli_epi64(odd, 32)));
    evenM = _mm256_add_epi64(evenM, step);
    oddM = _mm256_add_epi64(oddM, step);
  }
  alignas(32) uint64_t loLanes[4];
  alignas(32) uint64_t hiLanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(loLanes), lo);
  _mm256_store_si256(reinterpret_cast<__m256i*>(hiLanes), hi);
  for (int k = 0; k < 4; ++k) {
    sums.lo += static_cast<uint32_t>(loLanes[k]);
    sums.hi += static_cast<uint32_t>(hiLanes[k]);
  }
  SumProductsPlain(static_cast<uint32_t>(m0 + i), w + i, count - i, sums);
}

// The zero halves of eight words, as all-ones lanes.
__attribute__((target("avx2"))) inline __m256i ZeroHalves(const SampleWord* w) {
  return _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), _mm256_setzero_si256());
}

// 32 words a step, their four compares joined before they meet the running
// result, so the loop is not held up by one chain of ORs.
__attribute__((target("avx2"))) bool HasZeroHalfAvx2(const SampleWord* w, size_t count) {
  __m256i any = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    __m256i four = _mm256_or_si256(_mm256_or_si256(ZeroHalves(w + i), ZeroHalves(w + i + 8)),
                                   _mm256_or_si256(ZeroHalves(w + i + 16), ZeroHalves(w + i + 24)));
    any = _mm256_or_si256(any, four);
  }
  for (; i + 8 <= count; i += 8) any = _mm256_or_si256(any, ZeroHalves(w + i));
  return !_mm256_testz_si256(any, any) || HasZeroHalfPlain(w + i, count - i);
}

// Four words (eight halves) a step: the mask of their zero halves picks the
// shuffle that packs the others; all 16 bytes are stored (never past
// kept[2 × count]), the next step overwrites what lies past the kept ones.
__attribute__((target("avx2"))) size_t KeepNonzeroHalvesAvx2(const SampleWord* w, size_t count, uint16_t* kept) {
  const __m128i zero = _mm_setzero_si128();
  size_t k = 0;
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
    __m128i zeros = _mm_cmpeq_epi16(words, zero);
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(zeros, zeros))) & 0xFFu;
    __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kCompaction.shuffle[mask].data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(kept + k), _mm_shuffle_epi8(words, shuffle));
    k += kCompaction.kept[mask];
  }
  return k + KeepNonzeroHalvesPlain(w + i, count - i, kept + k);
}

}  // namespace kelvo::arcue
