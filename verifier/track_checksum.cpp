#include "track_checksum.h"

#include <zlib.h>

#include <algorithm>
#include <bit>

namespace kelvo::arcue {
namespace {

static_assert(std::endian::native == std::endian::little, "sample words are read straight from the file's bytes");

constexpr uint64_t kSkip = 5 * 588;           // samples left out at the ends of the disc
constexpr uint64_t kFrame450 = 450 * 588;     // samples before frame 450
constexpr uint64_t kFrame450End = 451 * 588;  // frame 450 ends here
constexpr size_t kCrcBlock = 2048;            // words per CRC step

// Adds m * w[i] for m = m0, m0 + 1, ... into the two halves of the 64-bit
// products. Kept free of branches so the compiler can vectorise it.
void SumProducts(const SampleWord* w, size_t count, uint32_t m0, uint32_t& lo, uint32_t& hi) {
  uint32_t l = lo;
  uint32_t h = hi;
  for (size_t i = 0; i < count; ++i) {
    uint64_t product = uint64_t{static_cast<uint32_t>(m0 + i)} * w[i];
    l += static_cast<uint32_t>(product);
    h += static_cast<uint32_t>(product >> 32);
  }
  lo = l;
  hi = h;
}

uint32_t Crc(uint32_t crc, const void* bytes, size_t size) {
  return static_cast<uint32_t>(crc32(crc, static_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
}

// The CRC of A followed by B, from crc(A) and crc(B) of a whole block B.
uint32_t CrcCombineBlock(uint32_t a, uint32_t b) {
  static const uLong blockOp = crc32_combine_gen(static_cast<z_off_t>(kCrcBlock * sizeof(SampleWord)));
  return static_cast<uint32_t>(crc32_combine_op(a, b, blockOp));
}

// Whether any 16-bit half of the words is zero (the classic zero-lane test,
// for 16-bit lanes).
bool HasZeroHalf(const SampleWord* w, size_t count) {
  uint32_t any = 0;
  for (size_t i = 0; i < count; ++i) any |= (w[i] - 0x00010001u) & ~w[i] & 0x80008000u;
  return any != 0;
}

}  // namespace

TrackChecksum TrackChecksum::ForTrack(uint64_t samples, bool firstTrack, bool lastTrack) {
  TrackChecksum sum;
  sum.from_ = firstTrack ? kSkip : 1;
  sum.to_ = lastTrack ? (samples > kSkip ? samples - kSkip : 0) : samples;
  sum.hasFrame450_ = samples >= kFrame450End;  // sector 450 is the 451st
  return sum;
}

TrackChecksum TrackChecksum::CrcOnly() { return TrackChecksum(); }

TrackChecksum TrackChecksum::SumsOnly(uint64_t samples, bool firstTrack, bool lastTrack) {
  TrackChecksum sum = ForTrack(samples, firstTrack, lastTrack);
  sum.hasCrcs_ = false;
  return sum;
}

void TrackChecksum::Add(const SampleWord* words, size_t count) {
  uint64_t first = added_ + 1;  // 1-based position of words[0]
  uint64_t last = added_ + count;
  uint64_t lo = std::max(first, from_);
  uint64_t hi = std::min(last, to_);
  if (lo <= hi) SumProducts(words + (lo - first), hi - lo + 1, static_cast<uint32_t>(lo), sumLo_, sumHi_);
  if (hasFrame450_) {
    lo = std::max(first, kFrame450 + 1);
    hi = std::min(last, kFrame450End);
    for (uint64_t m = lo; m <= hi; ++m) frame450_ += static_cast<uint32_t>(m - kFrame450) * words[m - first];
  }
  if (hasCrcs_) AddCrcs(words, count);
  added_ += count;
}

// Most blocks of music hold no null value; then both CRCs take the same
// bytes and one CRC of the block serves both. Short runs (at track ends)
// take the plain way.
void TrackChecksum::AddCrcs(const SampleWord* words, size_t count) {
  uint16_t kept[2 * kCrcBlock];
  while (count > 0) {
    size_t n = std::min(count, kCrcBlock);
    size_t bytes = n * sizeof(SampleWord);
    if (n == kCrcBlock && !HasZeroHalf(words, n)) {
      uint32_t block = Crc(0, words, bytes);
      crc_ = CrcCombineBlock(crc_, block);
      crcSkipZero_ = CrcCombineBlock(crcSkipZero_, block);
      nonzeroBytes_ += bytes;
      words += n;
      count -= n;
      continue;
    }
    crc_ = Crc(crc_, words, bytes);
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
      auto left = static_cast<uint16_t>(words[i]);
      auto right = static_cast<uint16_t>(words[i] >> 16);
      kept[k] = left;
      k += left != 0;
      kept[k] = right;
      k += right != 0;
    }
    crcSkipZero_ = Crc(crcSkipZero_, kept, k * sizeof(uint16_t));
    nonzeroBytes_ += k * sizeof(uint16_t);
    words += n;
    count -= n;
  }
}

TrackSums TrackChecksum::Sums() const {
  TrackSums s;
  s.v1 = sumLo_;
  s.v2 = sumLo_ + sumHi_;
  s.frame450 = frame450_;
  s.crc32 = crc_;
  s.crc32SkipZero = crcSkipZero_;
  s.silent = nonzeroBytes_ == 0;
  return s;
}

}  // namespace kelvo::arcue
