// Reading CTDB's XML answers: the published entry, any attribute order,
// namespaces and extra content; what is no answer; which records can be
// compared.
#include "ctdb_response.h"

#include <gtest/gtest.h>

#include "ctdb_fixture.h"

namespace kelvo::arcue {
namespace {

// The real answer for toc=0:16032:32072:47282:62810, as published (its
// metadata shortened).
constexpr char kPublished[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ctdb xmlns="http://db.cuetools.net/ns/mmd-1.0#" xmlns:ext="http://db.cuetools.net/ns/ext-1.0#">
 <entry confidence="8" crc32="5457b143" hasparity="http://p.cuetools.net/3117474" id="3117474"
        npar="8" stride="5880" syndrome="tSkrv39Oah9FufT3Z+uMHQ==" toc="0:16032:32072:47282:62810"
        trackcrcs="97217ee6 dc8a2af2 338369b1 2eac339c" />
 <metadata source="musicbrainz" id="x" artist="A" album="B"> <track name="C"/> </metadata>
</ctdb>)";

TEST(CtdbResponse, ReadsThePublishedEntry) {
  std::vector<CtdbEntry> entries = ParseCtdbResponse(kPublished);
  ASSERT_EQ(entries.size(), 1u);
  const CtdbEntry& e = entries[0];
  EXPECT_EQ(e.id, "3117474");
  EXPECT_EQ(e.toc, "0:16032:32072:47282:62810");
  EXPECT_EQ(e.crc32, 0x5457b143u);
  EXPECT_EQ(e.confidence, 8u);
  EXPECT_EQ(e.stride, 5880u);
  EXPECT_EQ(e.trackCrcs, (std::vector<uint32_t>{0x97217ee6, 0xdc8a2af2, 0x338369b1, 0x2eac339c}));
  EXPECT_TRUE(UsableCtdbEntry(e, 62810));
}

// The same record however it is written: attributes in another order and
// with escapes, a prefix for the namespace or none, more attributes and
// elements, an entry nested deeper (not one of the root's) ignored.
TEST(CtdbResponse, FormDoesNotMatter) {
  const std::string cases[] = {
      R"(<ctdb><entry toc="0:4003" trackcrcs="F65F02E5" stride="5880" crc32="F65F02E5" confidence="3" extra="x"/></ctdb>)",
      R"(<c:ctdb xmlns:c="http://db.cuetools.net/ns/mmd-1.0#" status="ok"><c:entry confidence="3" crc32="f65f02e5" )"
      R"(stride="5880" toc="&#48;:4003" trackcrcs=" f65f02e5 "><c:entry confidence="9"/></c:entry>)"
      R"(<c:extra/></c:ctdb>)",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<ctdb xmlns=\"http://db.cuetools.net/ns/mmd-1.0#\">\r\n"
      "<metadata/><entry confidence='3' crc32='f65f02e5' stride='5880' toc='0:4003' trackcrcs='f65f02e5'/></ctdb>",
  };
  for (const std::string& xml : cases) {
    std::vector<CtdbEntry> entries = ParseCtdbResponse(xml);
    ASSERT_EQ(entries.size(), 1u) << xml;
    EXPECT_EQ(entries[0].toc, "0:4003");
    EXPECT_EQ(entries[0].crc32, 0xf65f02e5u);
    EXPECT_EQ(entries[0].confidence, 3u);
    EXPECT_EQ(entries[0].trackCrcs, std::vector<uint32_t>{0xf65f02e5});
  }
}

TEST(CtdbResponse, NoEntries) {
  for (const char* xml : {"<ctdb/>", "<ctdb></ctdb>", R"(<ctdb xmlns="http://db.cuetools.net/ns/mmd-1.0#"/>)",
                          R"(<ctdb><metadata source="freedb"><track name="x"/></metadata></ctdb>)"}) {
    EXPECT_TRUE(ParseCtdbResponse(xml).empty()) << xml;
  }
}

// The server's plain-text errors, broken and foreign XML, and a document
// type (whose entities could blow up) are no answer.
TEST(CtdbResponse, WhatIsNoAnswer) {
  struct Case {
    std::string body;
    const char* message;
  } cases[] = {
      {"", "not well-formed"},
      {"Invalid version", "not well-formed"},
      {"Query failed: timeout", "not well-formed"},
      {"Not Found", "not well-formed"},
      {"<ctdb><entry crc32=\"1\"></ctdb>", "not well-formed"},
      {"<ctdb/><ctdb/>", "not well-formed"},
      {test::Gzip(test::CtdbXml({})), "not well-formed"},
      {"<html><body>500</body></html>", "its root is <html>"},
      {"<!DOCTYPE ctdb [<!ENTITY a \"aaaa\">]><ctdb>&a;</ctdb>", "document type"},
  };
  for (const Case& c : cases) {
    try {
      ParseCtdbResponse(c.body);
      ADD_FAILURE() << c.body;
    } catch (const DamagedCtdbResponse& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Attributes that are not numbers of their kind are as good as missing.
TEST(CtdbResponse, MalformedAttributes) {
  std::vector<CtdbEntry> entries =
      ParseCtdbResponse(R"(<ctdb><entry crc32="123456789" confidence="-1" stride="58 80" trackcrcs="1 x 2"/>)"
                        R"(<entry crc32="" confidence="1e3" trackcrcs=""/></ctdb>)");
  ASSERT_EQ(entries.size(), 2u);
  for (const CtdbEntry& e : entries) {
    EXPECT_FALSE(e.toc);
    EXPECT_FALSE(e.crc32);
    EXPECT_FALSE(e.confidence);
    EXPECT_FALSE(e.stride);
  }
  EXPECT_FALSE(entries[0].trackCrcs);
  EXPECT_EQ(entries[1].trackCrcs, std::vector<uint32_t>{});
}

// A record is compared only with a table of contents whose audio is as long
// as ours (data tracks and the sectors before track 1 aside), rows of 10
// sectors, a CRC and a confidence.
TEST(CtdbResponse, WhichRecordsCanBeCompared) {
  const uint32_t ours = 4003;  // sectors of audio
  struct Case {
    const char* what;
    test::XmlEntry entry;
    bool usable;
  } cases[] = {
      {"the same table", {"0:1500:3100:4003", "f65f02e5"}, true},
      {"32 sectors before track 1", {"32:1532:3132:4035", "f65f02e5"}, true},
      {"with its data track", {"0:1500:3100:-15403:20000", "f65f02e5"}, true},
      {"data track first", {"-0:11400:12900:14500:15403", "f65f02e5"}, true},
      {"another length", {"0:1500:3100:4004", "f65f02e5"}, false},
      {"no table", {std::nullopt, "f65f02e5"}, false},
      {"a table that is none", {"0:1500:x:4003", "f65f02e5"}, false},
      {"no CRC", {"0:1500:3100:4003", std::nullopt}, false},
      {"no confidence", {"0:1500:3100:4003", "f65f02e5", std::nullopt}, false},
      {"rows of 20 sectors", {"0:1500:3100:4003", "f65f02e5", "7", "11760"}, false},
      {"no stride", {"0:1500:3100:4003", "f65f02e5", "7", std::nullopt}, false},
  };
  for (const Case& c : cases) {
    std::vector<CtdbEntry> entries = ParseCtdbResponse(test::CtdbXml({c.entry}));
    ASSERT_EQ(entries.size(), 1u) << c.what;
    EXPECT_EQ(UsableCtdbEntry(entries[0], ours), c.usable) << c.what;
  }
}

}  // namespace
}  // namespace kelvo::arcue
