// The sums of one run of the audio, fed its stereo sample words in order: the
// database's v1 and v2 checksums, the frame-450 checksum, and zlib's CRC32
// with and without the null 16-bit values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvo::arcue {

// A stereo sample read as a little-endian unsigned 32-bit number (left in
// the low 16 bits). The words handed in are the file's bytes as they are,
// which is that number on a little-endian machine.
using SampleWord = uint32_t;

struct TrackSums {
  uint32_t v1 = 0;
  uint32_t v2 = 0;
  uint32_t frame450 = 0;  // 0 when the track is too short to have one
  uint32_t crc32 = 0;
  uint32_t crc32SkipZero = 0;
  bool silent = false;  // every sample zero: digital silence
};

class TrackChecksum {
 public:
  // A track of `samples` stereo samples. The first track of the disc leaves
  // out its first 2939 samples, the last track its last 2940.
  static TrackChecksum ForTrack(uint64_t samples, bool firstTrack, bool lastTrack);
  // Only the CRCs: audio that is no audio track's.
  static TrackChecksum CrcOnly();
  // As ForTrack, but only v1, v2 and the frame-450 sum: the CRCs and the
  // silent flag of its sums() mean nothing.
  static TrackChecksum SumsOnly(uint64_t samples, bool firstTrack, bool lastTrack);

  void Add(const SampleWord* words, size_t count);

  TrackSums Sums() const;
  uint64_t Bytes() const { return added_ * 4; }
  uint64_t NonzeroBytes() const { return nonzeroBytes_; }

 private:
  TrackChecksum() = default;
  // One block of at most 4096 words.
  void AddSums(const SampleWord* words, size_t count);
  void AddCrcs(const SampleWord* words, size_t count);

  uint64_t added_ = 0;  // samples so far
  // 1-based positions summed into v1 and v2; none when from_ > to_.
  uint64_t from_ = 1;
  uint64_t to_ = 0;
  bool hasFrame450_ = false;
  bool hasCrcs_ = true;
  uint32_t sumLo_ = 0;  // low halves of the products: v1
  uint32_t sumHi_ = 0;  // high halves: v2 is v1 plus these
  uint32_t frame450_ = 0;
  uint32_t crc_ = 0;
  uint32_t crcSkipZero_ = 0;
  uint64_t nonzeroBytes_ = 0;
};

}  // namespace kelvo::arcue
