// Judging the synthetic disc 0:1500:3100:4003 against CTDB's records: the
// published CRCs as ripped and at +667 and -1200, others worked out with
// zlib over the moved windows.
#include "ctdb_match.h"

#include <gtest/gtest.h>

#include "ctdb_fixture.h"

namespace kelvo::arcue {
namespace {

using test::Hex;
using test::XmlEntry;

constexpr char kToc[] = "0:1500:3100:4003";
const std::vector<uint64_t> kStarts = {0, 1500 * 588, 3100 * 588};
constexpr uint64_t kEnd = 4003 * 588;

// The image and its CRCs, made once.
struct Synthetic {
  test::Words image;
  CtdbCrc crc;
};
const Synthetic& TheDisc() {
  static const Synthetic disc = [] {
    Synthetic d{test::FormulaImage(4003), CtdbCrc(CtdbGeometry(kStarts, kEnd), kEnd)};
    d.crc.Add(d.image.data(), d.image.size(), [] { return 0u; });  // from the start: C(0) = 0
    return d;
  }();
  return disc;
}

// The disc's CRC, or one track's, with the windows moved by offset.
std::string Disc(int32_t offset) {
  const test::PlainWindows w = test::WindowsOf(kStarts, kEnd);
  return Hex(test::PlainCrc(TheDisc().image, w.discBegin, w.discEnd, offset));
}
std::string Track(size_t k, int32_t offset) {
  const auto [begin, end] = test::WindowsOf(kStarts, kEnd).tracks[k];
  return Hex(test::PlainCrc(TheDisc().image, begin, end, offset));
}
std::string Tracks(int32_t offset) { return Track(0, offset) + " " + Track(1, offset) + " " + Track(2, offset); }

CtdbMatch Match(const std::vector<XmlEntry>& entries) {
  return MatchCtdb(ParseCtdbResponse(test::CtdbXml(entries)), TheDisc().crc);
}

struct Expected {
  bool accurate;
  uint32_t confidence, total;
  int32_t offset;
  // Per track: confidence and offset; 0 confidence is not accurate.
  std::vector<std::pair<uint32_t, int32_t>> tracks;
};

void ExpectMatch(const CtdbMatch& m, const Expected& e, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_TRUE(m.usable);
  EXPECT_EQ(m.accurate, e.accurate);
  EXPECT_EQ(m.confidence, e.confidence);
  EXPECT_EQ(m.total, e.total);
  EXPECT_EQ(m.offset, e.offset);
  EXPECT_EQ(m.crc32, 0xf65f02e5u);
  ASSERT_EQ(m.tracks.size(), 3u);
  const uint32_t ours[] = {0x6768d210, 0xcf7d5d93, 0x590b0629};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(m.tracks[k].crc32, ours[k]) << "track " << k + 1;
    EXPECT_EQ(m.tracks[k].accurate, e.tracks[k].first > 0) << "track " << k + 1;
    EXPECT_EQ(m.tracks[k].confidence, e.tracks[k].first) << "track " << k + 1;
    EXPECT_EQ(m.tracks[k].offset, e.tracks[k].second) << "track " << k + 1;
  }
}

// A record of this disc found as ripped, at another pressing's offset
// (the published ones, one beyond a track's reach, the ends of the disc's
// reach), and one found by no offset.
TEST(CtdbMatch, OneRecordAtAnOffset) {
  struct Case {
    int32_t offset;
    std::string crc32;
  } found[] = {
      {0, "f65f02e5"},    {667, "2c450ae1"},  {-1200, "e7020bb6"},
      {5000, Disc(5000)}, {5879, Disc(5879)}, {-5879, Disc(-5879)},
  };
  for (const Case& c : found) {
    // Its track CRCs are not looked at once the disc matched.
    CtdbMatch m = Match({XmlEntry{kToc, c.crc32, "7", "5880", "00000000 00000000 00000000"}});
    ExpectMatch(m, {true, 7, 7, c.offset, {{7, c.offset}, {7, c.offset}, {7, c.offset}}},
                "offset " + std::to_string(c.offset));
  }
  CtdbMatch m = Match({XmlEntry{kToc, Disc(5880), "9"}});
  ExpectMatch(m, {false, 0, 9, 0, {{0, 0}, {0, 0}, {0, 0}}}, "just beyond the reach");
}

// The disc does not match; its tracks are searched on their own, each
// within 2939 samples, each at its own offset.
TEST(CtdbMatch, TracksOnTheirOwn) {
  const std::string wrongDisc = "00000001";
  struct Case {
    const char* what;
    std::string trackcrcs;
    Expected expected;
  } cases[] = {
      {"track 2 damaged", Track(0, 0) + " 12345678 " + Track(2, 0), {false, 0, 4, 0, {{4, 0}, {0, 0}, {4, 0}}}},
      {"every track at the published +667",
       "86fe128f 5096c79e 763f9407",
       {false, 0, 4, 0, {{4, 667}, {4, 667}, {4, 667}}}},
      {"each at its own offset, the ends of the reach",
       Track(0, -2939) + " " + Track(1, 2939) + " " + Track(2, -1200),
       {false, 0, 4, 0, {{4, -2939}, {4, 2939}, {4, -1200}}}},
      {"beyond a track's reach",
       Track(0, 2940) + " " + Track(1, -2940) + " " + Track(2, 5000),
       {false, 0, 4, 0, {{0, 0}, {0, 0}, {0, 0}}}},
  };
  for (const Case& c : cases) {
    ExpectMatch(Match({XmlEntry{kToc, wrongDisc, "4", "5880", c.trackcrcs}}), c.expected, c.what);
  }
}

// Several records: confidences of the matches add up, the total counts every
// record compared, the offset is the most confident match's.
TEST(CtdbMatch, SeveralRecords) {
  struct Case {
    const char* what;
    std::vector<XmlEntry> entries;
    Expected expected;
  } cases[] = {
      {"one matches, one does not",
       {XmlEntry{kToc, "f65f02e5", "7"}, XmlEntry{kToc, "00000001", "3"}},
       {true, 7, 10, 0, {{7, 0}, {7, 0}, {7, 0}}}},
      {"two pressings match",
       {XmlEntry{kToc, "f65f02e5", "2"}, XmlEntry{kToc, "2c450ae1", "6"}},
       {true, 8, 8, 667, {{8, 667}, {8, 667}, {8, 667}}}},
      {"equal confidence: the smaller shift",
       {XmlEntry{kToc, "2c450ae1", "5"}, XmlEntry{kToc, "e7020bb6", "5"}, XmlEntry{kToc, Disc(-667), "5"}},
       {true, 15, 15, -667, {{15, -667}, {15, -667}, {15, -667}}}},
      {"a disc match and a track match add up per track",
       {XmlEntry{kToc, "2c450ae1", "6"}, XmlEntry{kToc, "00000001", "9", "5880", "af619f65 a7ed0b52 00000000"}},
       {true, 6, 15, 667, {{15, -1200}, {15, -1200}, {6, 667}}}},
      // Records of another audio length or parity layout, and without a
      // table, are never compared, though their CRCs are ours.
      {"records that cannot be compared",
       {XmlEntry{"0:1500:3100:4013", "f65f02e5", "50"}, XmlEntry{kToc, "f65f02e5", "50", "11760"},
        XmlEntry{std::nullopt, "f65f02e5", "50"}, XmlEntry{kToc, "00000001", "3"}},
       {false, 0, 3, 0, {{0, 0}, {0, 0}, {0, 0}}}},
      // Track CRCs count only when there is one for each of our tracks.
      {"too few or too many track CRCs",
       {XmlEntry{kToc, "00000001", "3", "5880", Tracks(0).substr(0, 17)},
        XmlEntry{kToc, "00000001", "4", "5880", Tracks(0) + " 00000000"}},
       {false, 0, 7, 0, {{0, 0}, {0, 0}, {0, 0}}}},
      {"a record of no rips confirms nothing",
       {XmlEntry{kToc, "f65f02e5", "0"}},
       {false, 0, 0, 0, {{0, 0}, {0, 0}, {0, 0}}}},
  };
  for (const Case& c : cases) ExpectMatch(Match(c.entries), c.expected, c.what);
}

TEST(CtdbMatch, NothingToCompare) {
  for (const std::vector<XmlEntry>& entries :
       {std::vector<XmlEntry>{}, std::vector<XmlEntry>{XmlEntry{"0:4013", "f65f02e5"}}}) {
    CtdbMatch m = Match(entries);
    EXPECT_FALSE(m.usable);
    EXPECT_FALSE(m.accurate);
    EXPECT_EQ(m.total, 0u);
    EXPECT_EQ(m.crc32, 0xf65f02e5u);
  }
}

}  // namespace
}  // namespace kelvo::arcue
