// CTDB's table of contents and TOCID against the published pairs, and what
// the TOC string reader refuses.
#include "ctdb_toc.h"

#include <gtest/gtest.h>

namespace kelvo::arcue {
namespace {

std::string NinetyNineTracks() {
  std::string toc = "0:4675:21680:43020:51732:75817:";
  for (int i = 0; i <= 90; ++i) toc += std::to_string(94462 + 75 * i) + ":";
  return toc + "101282:126022:149075";
}

// Each TOC string reads back as itself and has the published TOCID.
TEST(CtdbToc, PublishedTocIds) {
  struct Case {
    std::string toc;
    const char* tocId;
  } cases[] = {
      // A real rip log's disc of 11 tracks.
      {"0:25653:53706:77409:103139:123509:142412:162721:188974:210577:234880:249403", "HBFiB3CptZA6LyLN9Kn1aRh7H.Y-"},
      {"0:11413:25024:45713:55220", "VukMWWItblELRM.CEFpXxw0FlME-"},
      // 32 sectors before track 1.
      {"32:21180:25110:39232:57730:76330:79185:82515:96282:105612:110650:124772:141292:149317:159710:172327:180325",
       "iL4EZ56YD5WmG..M4v5qzPG0cFY-"},
      // An enhanced CD with its data track, and its audio part alone.
      {"0:15047:30797:45995:60397:78942:94607:108395:125382:146117:162905:177397:194782:-220352:332850",
       "gmEsiU5wvQFA1Nq9YE_posiwgK8-"},
      {"0:15047:30797:45995:60397:78942:94607:108395:125382:146117:162905:177397:194782:208952",
       "gmEsiU5wvQFA1Nq9YE_posiwgK8-"},
      {NinetyNineTracks(), "okpTZ4Yt2noZkGqbBLte3FfkyVs-"},
      // The synthetic layouts: plain, 32 sectors before track 1, enhanced,
      // mixed mode (data first) share one TOCID.
      {"0:1500:3100:4003", "9n.OFAOim.08YzBOG8QA..j1pgU-"},
      {"32:1532:3132:4035", "9n.OFAOim.08YzBOG8QA..j1pgU-"},
      {"0:1500:3100:-15403:20000", "9n.OFAOim.08YzBOG8QA..j1pgU-"},
      {"-0:11400:12900:14500:15403", "9n.OFAOim.08YzBOG8QA..j1pgU-"},
      {"0:4003", "ci3v5roqC1cZ_D1ySveSSypNlDw-"},
  };
  for (const Case& c : cases) {
    std::optional<DiscToc> toc = ParseCtdbToc(c.toc);
    ASSERT_TRUE(toc) << c.toc;
    EXPECT_EQ(CtdbTocString(*toc), c.toc);
    EXPECT_EQ(CtdbTocId(*toc), c.tocId) << c.toc;
  }
  EXPECT_EQ(ParseCtdbToc(NinetyNineTracks())->tracks.size(), 99u);
}

// The audio part: an enhanced CD's audio ends 11400 sectors before its data
// track, a mixed-mode CD's starts after its data track.
TEST(CtdbToc, AudioPart) {
  struct Case {
    const char* toc;
    uint32_t first, end;
    size_t tracks;
  } cases[] = {
      {"0:1500:3100:4003", 0, 4003, 3},
      {"32:1532:3132:4035", 32, 4035, 3},
      {"0:1500:3100:-15403:20000", 0, 4003, 3},
      {"-0:11400:12900:14500:15403", 11400, 15403, 3},
      {"0:4003", 0, 4003, 1},
  };
  for (const Case& c : cases) {
    std::optional<CtdbAudioSpan> span = CtdbAudioOf(*ParseCtdbToc(c.toc));
    ASSERT_TRUE(span) << c.toc;
    EXPECT_EQ(span->first, c.first) << c.toc;
    EXPECT_EQ(span->end, c.end) << c.toc;
    EXPECT_EQ(span->tracks, c.tracks) << c.toc;
  }
}

TEST(CtdbToc, RefusesWhatIsNoTable) {
  for (const char* text : {"", "4003", ":4003", "0:", "0::4003", "0:1500:x:4003", "0:-:4003", "0:--5:4003", " 0:4003",
                           "0:4003 ", "0:+1500:4003", "0:1500:1000:4003", "0:4003:4002", "-0:-1500:4003",
                           "0:1500:-5000:6000", "0:1234567890", "0:0"}) {
    EXPECT_FALSE(ParseCtdbToc(text)) << text;
  }
}

}  // namespace
}  // namespace kelvo::arcue
