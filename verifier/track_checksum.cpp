#include "track_checksum.h"

#include <isa-l/crc.h>
#include <zlib.h>

#include <algorithm>
#include <bit>

#include "checksum_kernels.h"

namespace kelvo::arcue {
namespace {

static_assert(std::endian::native == std::endian::little, "sample words are read straight from the file's bytes");

constexpr uint64_t kSkip = uint64_t{5} * 588;           // samples left out at the ends of the disc
constexpr uint64_t kFrame450 = uint64_t{450} * 588;     // samples before frame 450
constexpr uint64_t kFrame450End = uint64_t{451} * 588;  // frame 450 ends here
// Words taken at a time: every sum of a block is taken while it is in the
// processor's first-level cache.
constexpr size_t kBlock = 4096;

// Intel's ISA-L rather than zlib or libdeflate: its run-time dispatch takes
// the 512-bit VPCLMULQDQ folding where the processor has it (about 50 GB/s
// on a Zen 5 processor, against 14 for libdeflate 1.14, whose carry-less
// multiply folds 128 bits at a time, and 6 for zlib), the 128-bit PCLMULQDQ
// one elsewhere. The same CRC as zlib's crc32(), continued from crc.
uint32_t Crc(uint32_t crc, const void* bytes, size_t size) {
  return crc32_gzip_refl(crc, static_cast<const unsigned char*>(bytes), size);
}

// The CRC of A followed by B, from crc(A) and crc(B) of a whole block B.
uint32_t CrcCombineBlock(uint32_t a, uint32_t b) {
  static const uLong blockOp = crc32_combine_gen(static_cast<z_off_t>(kBlock * sizeof(SampleWord)));
  return static_cast<uint32_t>(crc32_combine_op(a, b, blockOp));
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
  for (size_t done = 0; done < count;) {
    size_t n = std::min(count - done, kBlock);
    AddSums(words + done, n);
    if (hasCrcs_) AddCrcs(words + done, n);
    added_ += n;
    done += n;
  }
}

void TrackChecksum::AddSums(const SampleWord* words, size_t count) {
  uint64_t first = added_ + 1;  // 1-based position of words[0]
  uint64_t last = added_ + count;
  uint64_t lo = std::max(first, from_);
  uint64_t hi = std::min(last, to_);
  if (lo <= hi) {
    ProductSums sums{sumLo_, sumHi_};
    SumProducts(static_cast<uint32_t>(lo), words + (lo - first), hi - lo + 1, sums);
    sumLo_ = sums.lo;
    sumHi_ = sums.hi;
  }
  if (!hasFrame450_) return;
  lo = std::max(first, kFrame450 + 1);
  hi = std::min(last, kFrame450End);
  for (uint64_t m = lo; m <= hi; ++m) frame450_ += static_cast<uint32_t>(m - kFrame450) * words[m - first];
}

// Most blocks of music hold no null value; then both CRCs take the same
// bytes and one CRC of the block serves both. Otherwise the CRC without
// nulls takes the block's non-zero halves.
void TrackChecksum::AddCrcs(const SampleWord* words, size_t count) {
  size_t bytes = count * sizeof(SampleWord);
  if (!HasZeroHalf(words, count)) {
    if (count == kBlock) {
      uint32_t block = Crc(0, words, bytes);
      crc_ = CrcCombineBlock(crc_, block);
      crcSkipZero_ = CrcCombineBlock(crcSkipZero_, block);
    } else {
      crc_ = Crc(crc_, words, bytes);
      crcSkipZero_ = Crc(crcSkipZero_, words, bytes);
    }
    nonzeroBytes_ += bytes;
    return;
  }
  crc_ = Crc(crc_, words, bytes);
  uint16_t kept[2 * kBlock];
  size_t k = KeepNonzeroHalves(words, count, kept);
  crcSkipZero_ = Crc(crcSkipZero_, kept, k * sizeof(uint16_t));
  nonzeroBytes_ += k * sizeof(uint16_t);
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
