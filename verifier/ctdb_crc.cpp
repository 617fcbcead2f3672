/*
 * Computes CTDB's CRC32 of the disc window and of each track window, at every offset within reach,
 * from one streaming pass. CtdbGeometry places the windows. CtdbCrc's constructor turns the
 * positions near each window edge into sorted, merged zones, and Add records the running CRC at
 * each zone position as the stream is fed in order. Once the whole stream has been added,
 * WindowCrc and Crcs combine two recorded running CRCs with a CrcShift to give a window's CRC at
 * any offset.
 */
#include "ctdb_crc.h"

#include <isa-l/crc.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

namespace kelvo::arcue {
namespace {

static_assert(std::endian::native == std::endian::little, "sample words are the file's bytes as they are");

// zlib's CRC32 continued from crc, by ISA-L's folding (see track_checksum.cpp).
uint32_t Crc(uint32_t crc, const SampleWord* words, size_t count) {
  // The CRC runs over the sample words' bytes exactly as they lie in memory, which the
  // little-endian assertion above makes equal to the file's byte order.
  return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(words), count * sizeof(SampleWord));
}

// The map that feeds a fixed number of zero bytes through the register, as
// four tables of 256 entries: one product is four look-ups.
class CrcShift {
 public:
  explicit CrcShift(uint64_t bytes) {
    const uLong op = crc32_combine_gen(static_cast<z_off_t>(bytes));
    std::array<uint32_t, 32> column{};
    // column[bit] is the image of the single bit 1 << bit under the shift. Because the shift is
    // linear over GF(2), the image of any value is the XOR of the columns of its set bits.
    for (unsigned bit = 0; bit < 32; ++bit) column[bit] = static_cast<uint32_t>(crc32_combine_op(1uL << bit, 0, op));
    for (unsigned byte = 0; byte < 4; ++byte) {
      std::array<uint32_t, 256>& table = tables_[byte];
      table[0] = 0;
      for (unsigned v = 1; v < 256; ++v) {
        unsigned low = static_cast<unsigned>(std::countr_zero(v));
        // Each entry reuses the entry with its lowest set bit cleared and XORs in that bit's
        // column; for example, table[6] = table[4] ^ column[8 * byte + 1].
        table[v] = table[v & (v - 1)] ^ column[8 * byte + low];
      }
    }
  }
  uint32_t operator()(uint32_t crc) const {
    // Each byte of crc selects a precomputed XOR of its bits' columns, so the shift costs four
    // look-ups instead of feeding the zero bytes.
    return tables_[0][crc & 0xFF] ^ tables_[1][crc >> 8 & 0xFF] ^ tables_[2][crc >> 16 & 0xFF] ^ tables_[3][crc >> 24];
  }

 private:
  std::array<std::array<uint32_t, 256>, 4> tables_{};
};

bool Empty(const CtdbWindow& w) { return w.end <= w.begin; }

}  // namespace

CtdbGeometry::CtdbGeometry(std::vector<uint64_t> starts, uint64_t end) : starts_(std::move(starts)), end_(end) {}

CtdbWindow CtdbGeometry::Disc() const {
  if (!HasWindows()) return {};
  const uint64_t n = AudioSamples();
  // With R = kCtdbRow and n = 5R + 7, the tail is R + 7. The window is then [start + R, start +
  // 4R), exactly three whole rows.
  const uint64_t tail = kCtdbRow + n % kCtdbRow;  // 10 to 19.99 sectors
  return {starts_.front() + kCtdbRow, starts_.front() + n - tail};
}

CtdbWindow CtdbGeometry::Track(size_t k) const {
  const CtdbWindow disc = Disc();
  if (starts_.size() == 1) return disc;
  CtdbWindow w;
  // The first track starts one row in, the last ends where the disc window ends, and the others
  // run from their own start to the next track's start.
  w.begin = k == 0 ? starts_.front() + kCtdbRow : starts_[k];
  w.end = k + 1 == starts_.size() ? disc.end : starts_[k + 1];
  // An empty window, or any window when the audio is too short, comes back as {0, 0}, which every
  // reader treats as empty.
  if (!HasWindows() || Empty(w)) return {};
  return w;
}

std::optional<int32_t> OffsetCrcs::Find(uint32_t crc) const {
  const int32_t highest = lowest_ + static_cast<int32_t>(crcs_.size()) - 1;
  const int32_t reach = std::max(std::abs(lowest_), std::abs(highest));
  // Offsets are tried outward from 0, with the negative one before the positive at each distance.
  // For lowest -3 and 5 CRCs (highest 1, reach 3), the order is 0, -1, 1, -2, 2, -3, 3. At gives
  // nullopt past either end, so those comparisons fail.
  for (int32_t distance = 0; distance <= reach; ++distance) {
    for (int32_t offset : {-distance, distance}) {
      if (At(offset) == crc) return offset;
      if (distance == 0) break;
    }
  }
  return std::nullopt;
}

std::optional<uint32_t> OffsetCrcs::At(int32_t offset) const {
  int64_t i = int64_t{offset} - lowest_;
  if (i < 0 || i >= static_cast<int64_t>(crcs_.size())) return std::nullopt;
  return crcs_[static_cast<size_t>(i)];
}

CtdbCrc::CtdbCrc(const CtdbGeometry& geometry, uint64_t streamSamples) : geometry_(geometry), samples_(streamSamples) {
  // Every position within reach of a window's edge, in order, overlapping
  // reaches joined.
  std::vector<std::pair<uint64_t, uint64_t>> reaches;
  auto around = [&](uint64_t edge, int32_t reach) {
    uint64_t r = static_cast<uint64_t>(reach);
    // The reach is clipped to the stream, [0, samples_], so no zone position lies outside it.
    reaches.emplace_back(edge > r ? edge - r : 0, std::min(edge + r, samples_));
  };
  auto window = [&](const CtdbWindow& w, int32_t reach) {
    // Windows that run past the stream get no zones; WindowCrc and Crcs refuse them by the same
    // test.
    if (Empty(w) || w.end > samples_) return;
    around(w.begin, reach);
    around(w.end, reach);
  };
  window(geometry_.Disc(), kCtdbDiscReach);
  for (size_t k = 0; k < geometry_.Tracks(); ++k) window(geometry_.Track(k), kCtdbTrackReach);
  std::sort(reaches.begin(), reaches.end());
  for (const auto& [first, last] : reaches) {
    // Reaches that touch or overlap are joined, for example [100, 300] and [301, 500] into [100,
    // 500]. This keeps the zones sorted and disjoint, which Keep's forward walk and Running's
    // binary search rely on.
    if (!zones_.empty() && first <= zones_.back().last + 1) {
      zones_.back().last = std::max(zones_.back().last, last);
    } else {
      zones_.push_back(Zone{first, last, {}});
    }
  }
  for (Zone& zone : zones_) zone.crcs.resize(zone.last - zone.first + 1);
}

// Keeps C(pos_) when pos_ lies in a zone.
void CtdbCrc::Keep() {
  while (zone_ < zones_.size() && zones_[zone_].last < pos_) ++zone_;
  // crc_ here is C(pos_), the CRC of every sample before pos_.
  if (zone_ < zones_.size() && zones_[zone_].first <= pos_) zones_[zone_].crcs[pos_ - zones_[zone_].first] = crc_;
}

void CtdbCrc::Add(const SampleWord* words, size_t count, const std::function<uint32_t()>& crcBefore) {
  while (zone_ < zones_.size() && zones_[zone_].last < pos_) ++zone_;
  // Most reads lie between the edges: nothing to keep there.
  if (zone_ == zones_.size() || zones_[zone_].first > pos_ + count) {
    pos_ += count;
    return;
  }
  // crcBefore is asked at most once per read, and only for reads that reach a zone.
  crc_ = crcBefore();
  while (count > 0) {
    Keep();
    // Inside a zone one sample at a time; up to the next zone in one go.
    size_t n = count;
    if (zone_ < zones_.size()) {
      const Zone& zone = zones_[zone_];
      // Inside a zone the CRC advances one sample at a time so each C(p) is kept; outside, it
      // jumps straight to the zone's first position or to the end of the read.
      n = zone.first <= pos_ ? 1 : static_cast<size_t>(std::min<uint64_t>(count, zone.first - pos_));
    }
    crc_ = Crc(crc_, words, n);
    words += n;
    count -= n;
    pos_ += n;
  }
  // Keeps C at the position after the read's last word, which the loop leaves unrecorded.
  Keep();
}

uint32_t CtdbCrc::Running(uint64_t p) const {
  auto zone = std::upper_bound(zones_.begin(), zones_.end(), p, [](uint64_t v, const Zone& z) { return v < z.first; });
  // Every position asked for lies in a zone: the constructor made them so.
  if (zone == zones_.begin() || p > (--zone)->last) return 0;
  return zone->crcs[p - zone->first];
}

uint32_t CtdbCrc::WindowCrc(const CtdbWindow& w) const {
  if (Empty(w) || w.end > samples_) return 0;
  // The window's CRC is C(end) xor S(C(begin)), with S feeding (end - begin) samples' worth of
  // zero bytes.
  return CrcShift((w.end - w.begin) * sizeof(SampleWord))(Running(w.begin)) ^ Running(w.end);
}

OffsetCrcs CtdbCrc::Crcs(const CtdbWindow& w, int32_t reach) const {
  if (Empty(w) || w.end > samples_) return {};
  // The offsets are clipped so the shifted window stays in the stream; for a window beginning at
  // sample 100, the lowest offset is -100 whatever the reach.
  const int64_t lowest = std::max<int64_t>(-reach, -static_cast<int64_t>(w.begin));
  const int64_t highest = std::min<int64_t>(reach, static_cast<int64_t>(samples_ - w.end));
  // One shift serves every offset, because the window's length does not change.
  const CrcShift shift((w.end - w.begin) * sizeof(SampleWord));
  std::vector<uint32_t> crcs;
  crcs.reserve(static_cast<size_t>(highest - lowest + 1));
  for (int64_t offset = lowest; offset <= highest; ++offset) {
    crcs.push_back(shift(Running(static_cast<uint64_t>(static_cast<int64_t>(w.begin) + offset))) ^
                   Running(static_cast<uint64_t>(static_cast<int64_t>(w.end) + offset)));
  }
  return OffsetCrcs(static_cast<int32_t>(lowest), std::move(crcs));
}

}  // namespace kelvo::arcue
