// The CRCs the second database of rip checksums (CTDB) keeps for a disc,
// taken in the one pass over the audio, at every offset another pressing
// may lie at.
//
// Its CRC is zlib's CRC32 over the PCM bytes. The disc's covers the audio
// from 10 sectors after track 1's INDEX 01 to 10 to 19.99 sectors before the
// end of the audio, so that it spans a whole number of 10-sector rows (the
// rows its parity covers); track 1's starts 10 sectors in, the last track's
// ends where the disc's does, the others cover their whole track (the gap
// to the next track included). Audio before track 1's INDEX 01 counts in
// none.
//
// A pressing whose audio lies oi samples later in our rip has the CRCs of
// our windows moved by oi. With C(p) the CRC of the stream's samples
// [0, p), the CRC of [a, b) is C(b) xor S(C(a)), S being the linear map
// that feeds b - a samples of zeros through the register (zlib's
// crc32_combine). So the pass keeps C(p) at every position within reach of
// each window's edges, and the CRC at any offset costs two look-ups and
// one product, never the audio again. C(p) itself comes from the CRC the
// pass takes anyway: only the few reads that touch a window's edge take a
// CRC of their own, from their start to the edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "cue_sheet.h"
#include "track_checksum.h"

namespace kelvo::arcue {

// One row of the database's parity: 10 sectors. The disc's CRC leaves out
// one row at the start and one to two at the end.
inline constexpr uint64_t kCtdbRow = 10 * uint64_t{kSamplesPerSector};
// How far a pressing may lie from ours: a disc within half a parity row
// (stride / 2 - 1), a track on its own within 5 sectors less a sample.
inline constexpr int32_t kCtdbDiscReach = static_cast<int32_t>(kCtdbRow) - 1;
inline constexpr int32_t kCtdbTrackReach = 5 * static_cast<int32_t>(kSamplesPerSector) - 1;

// Samples [begin, end) of the stream; empty when end <= begin.
struct CtdbWindow {
  uint64_t begin = 0;
  uint64_t end = 0;
};

// Where the windows lie, from the audio tracks' INDEX 01 in stream samples
// (whole sectors) and the end of the audio.
class CtdbGeometry {
 public:
  CtdbGeometry(std::vector<uint64_t> starts, uint64_t end);

  size_t Tracks() const { return starts_.size(); }
  // N: the audio from track 1's INDEX 01 to the end.
  uint64_t AudioSamples() const { return end_ - starts_.front(); }
  // The audio spans at least three rows, so the disc's window holds one.
  bool HasWindows() const { return AudioSamples() >= 3 * kCtdbRow; }
  CtdbWindow Disc() const;
  CtdbWindow Track(size_t k) const;  // 0-based; the disc's for a single track

 private:
  std::vector<uint64_t> starts_;
  uint64_t end_;
};

// The CRCs of one window at each offset from -reach to +reach that keeps it
// inside the stream.
class OffsetCrcs {
 public:
  OffsetCrcs() = default;
  OffsetCrcs(int32_t lowest, std::vector<uint32_t> crcs) : lowest_(lowest), crcs_(std::move(crcs)) {}
  // The offset nearest 0 whose CRC is crc, the negative one first at equal
  // distance (silence matches at many).
  std::optional<int32_t> Find(uint32_t crc) const;
  std::optional<uint32_t> At(int32_t offset) const;

 private:
  int32_t lowest_ = 0;
  std::vector<uint32_t> crcs_;
};

class CtdbCrc {
 public:
  // streamSamples: the whole stream the pass will feed.
  CtdbCrc(const CtdbGeometry& geometry, uint64_t streamSamples);

  // The next count words of the stream. crcBefore gives C(p) of the
  // stream so far (zlib's CRC32 of every sample before words); it is asked
  // only when the words reach a window's edge.
  void Add(const SampleWord* words, size_t count, const std::function<uint32_t()>& crcBefore);

  // Once the whole stream was added:
  const CtdbGeometry& Geometry() const { return geometry_; }
  uint32_t DiscCrc() const { return WindowCrc(geometry_.Disc()); }
  uint32_t TrackCrc(size_t k) const { return WindowCrc(geometry_.Track(k)); }
  OffsetCrcs DiscCrcs() const { return Crcs(geometry_.Disc(), kCtdbDiscReach); }
  OffsetCrcs TrackCrcs(size_t k) const { return Crcs(geometry_.Track(k), kCtdbTrackReach); }

 private:
  // C(p) for every p in [first, last].
  struct Zone {
    uint64_t first;
    uint64_t last;
    std::vector<uint32_t> crcs;
  };
  void Keep();
  uint32_t Running(uint64_t p) const;
  uint32_t WindowCrc(const CtdbWindow& window) const;
  OffsetCrcs Crcs(const CtdbWindow& window, int32_t reach) const;

  CtdbGeometry geometry_;
  uint64_t samples_;
  std::vector<Zone> zones_;
  size_t zone_ = 0;   // the first zone not wholly behind pos_
  uint64_t pos_ = 0;  // samples added
  uint32_t crc_ = 0;  // C(p) while the words are gone through
};

}  // namespace kelvo::arcue
