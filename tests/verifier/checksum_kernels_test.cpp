// The vector forms of the checksum loops against the plain ones, bit for
// bit, on every length and alignment around the vector width; and whole
// tracks summed through either path against the plain reference.
#include "checksum_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures.h"
#include "stream_checksum.h"

namespace kelvo::arcue {
namespace {

using test::kSector;
using test::Words;

constexpr size_t kBlock = 4096;  // words TrackChecksum takes at a time

// Noise with zero halves, zero words and the largest values strewn in.
Words Mixed(size_t count, uint32_t seed) {
  Words words = test::Noise(count, seed);
  for (size_t i = 0; i < words.size(); i += 1 + (words[i] & 15)) {
    switch (words[i] >> 30) {
      case 0:
        words[i] &= 0xFFFF0000u;
        break;
      case 1:
        words[i] &= 0x0000FFFFu;
        break;
      case 2:
        words[i] = 0;
        break;
      default:
        words[i] = 0xFFFFFFFFu;
    }
  }
  return words;
}

TEST(ChecksumKernels, VectorFormsEqualThePlainOnes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "the processor has no AVX2";
  const Words clean = test::Noise(3 * kBlock, 1);
  const Words mixed = Mixed(3 * kBlock, 2);
  const Words ones(3 * kBlock, 0xFFFFFFFFu);  // the largest products
  const size_t lengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, kBlock - 1, kBlock, kBlock + 1, 2 * kBlock + 5};
  // 2940: the first multiplier of a disc's first track; the last wraps at 2^32.
  const uint32_t firstMultipliers[] = {1, 2940, 0xFFFFFFF0u};
  for (const Words* words : {&clean, &mixed, &ones}) {
    for (size_t start = 0; start < 8; ++start) {  // every alignment of the first word
      for (size_t n : lengths) {
        const SampleWord* w = words->data() + start;
        for (uint32_t m0 : firstMultipliers) {
          ProductSums plain{5, 7};
          ProductSums vector{5, 7};
          SumProductsPlain(m0, w, n, plain);
          SumProductsAvx2(m0, w, n, vector);
          EXPECT_EQ(vector.lo, plain.lo) << "start " << start << " length " << n << " m0 " << m0;
          EXPECT_EQ(vector.hi, plain.hi) << "start " << start << " length " << n << " m0 " << m0;
        }
        EXPECT_EQ(HasZeroHalfAvx2(w, n), HasZeroHalfPlain(w, n)) << "start " << start << " length " << n;
        std::vector<uint16_t> plainKept(2 * n);
        std::vector<uint16_t> vectorKept(2 * n);
        size_t k = KeepNonzeroHalvesPlain(w, n, plainKept.data());
        ASSERT_EQ(KeepNonzeroHalvesAvx2(w, n, vectorKept.data()), k) << "start " << start << " length " << n;
        EXPECT_TRUE(std::equal(plainKept.begin(), plainKept.begin() + static_cast<ptrdiff_t>(k), vectorKept.begin()));
      }
    }
  }
}

// A single zero half anywhere in a vector's span, and only there, is seen.
TEST(ChecksumKernels, EveryZeroHalfIsSeen) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "the processor has no AVX2";
  for (size_t at = 0; at < 40; ++at) {
    for (uint32_t mask : {0xFFFF0000u, 0x0000FFFFu}) {
      Words words(40, 0x00010001u);
      words[at] &= mask;
      EXPECT_TRUE(HasZeroHalfAvx2(words.data(), words.size())) << at;
      EXPECT_TRUE(HasZeroHalfPlain(words.data(), words.size())) << at;
      EXPECT_FALSE(HasZeroHalfAvx2(words.data(), at)) << at;
    }
  }
}

// Tracks with odd lengths, the disc's skipped ends, silence and zero halves,
// fed in reads of every size around the block and vector widths: both paths
// give the plain reference's sums.
TEST(ChecksumKernels, TracksThroughEitherPathMatchTheReference) {
  Words stream = Mixed(90 * kBlock + 11, 3);
  std::fill(stream.begin() + 50000, stream.begin() + 60000, 0);  // digital silence
  DiscLayout layout;
  layout.samples = stream.size();
  // Audio before track 1, then tracks that start and end off the blocks;
  // the last one is long enough for frame 450.
  layout.tracks = {{1, true, 3, uint64_t{20} * kSector + 7},
                   {2, true, uint64_t{20} * kSector + 7, 61003},
                   {3, true, 61003, 61003 + 4097},
                   {4, true, 61003 + 4097, stream.size()}};
  std::vector<TrackSums> expected;
  for (size_t t = 0; t < layout.tracks.size(); ++t) {
    const LayoutTrack& lt = layout.tracks[t];
    expected.push_back(test::ReferenceSums(stream, lt.start, lt.end, t == 0, t + 1 == layout.tracks.size()));
  }
  const TrackSums whole = test::ReferenceSums(stream, 0, stream.size(), false, false);
  for (bool plain : {true, false}) {
    ForcePlainKernels(plain);
    for (size_t read : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{4095}, size_t{4096}, size_t{4097},
                        size_t{65536 + 5}, stream.size()}) {
      StreamChecksum sums(layout);
      for (size_t at = 0; at < stream.size(); at += read)
        sums.Add(stream.data() + at, std::min(read, stream.size() - at));
      for (size_t t = 0; t < layout.tracks.size(); ++t) {
        TrackSums got = sums.Track(t);
        SCOPED_TRACE(testing::Message() << "plain " << plain << " track " << t + 1 << " read " << read);
        EXPECT_EQ(got.v1, expected[t].v1);
        EXPECT_EQ(got.v2, expected[t].v2);
        EXPECT_EQ(got.frame450, expected[t].frame450);
        EXPECT_EQ(got.crc32, expected[t].crc32);
        EXPECT_EQ(got.crc32SkipZero, expected[t].crc32SkipZero);
      }
      EXPECT_EQ(sums.Crc32(), whole.crc32);
      EXPECT_EQ(sums.Crc32SkipZero(), whole.crc32SkipZero);
    }
  }
  ForcePlainKernels(false);
}

}  // namespace
}  // namespace kelvo::arcue
