// The JSON report: its keys and their order, and names of any bytes written
// as valid JSON on one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_report.h"
#include "report.h"

namespace kelvo::arcue {
namespace {

using test::Json;

std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

Report SampleReport() {
  Report r;
  r.sheet = "/music/a.cue";
  r.id = DiscId{};
  r.leadout = 1660;
  r.tocLog = "a.log";
  r.logsNotUsed = {UnusedLog{"b.log", "the log has no track 02"}};
  r.lookup.status = LookupStatus::kFailed;
  r.lookup.message = "the database could not be reached";
  TrackReport track;
  track.layout = LayoutTrack{1, true, 0, 300 * 588};
  track.sums.v1 = 0xABCDEF01;
  track.verdict.offset = -12;
  r.tracks = {track};
  return r;
}

TEST(ReportJson, KeysInTheirOrder) {
  Report r = SampleReport();
  std::string out = FormatJson(r);
  ASSERT_EQ(out.back(), '\n');
  EXPECT_EQ(out.find('\n'), out.size() - 1);  // one line
  Json doc = test::ParseReport(out);
  EXPECT_EQ(Keys(doc), (std::vector<std::string>{"sheet", "id1", "id2", "cddb", "database_file", "lookup", "message",
                                                 "records", "leadout", "toc_source", "toc_log", "logs_not_used",
                                                 "tracks", "crc32", "crc32_skip_zero", "result", "notes", "version"}));
  EXPECT_EQ(doc["version"], KELVO_VERSION);
  EXPECT_EQ(doc["logs_not_used"], Json::parse(R"([{"file": "b.log", "reason": "the log has no track 02"}])"));
  EXPECT_EQ(Keys(doc["tracks"][0]),
            (std::vector<std::string>{"number", "type", "start", "sectors", "v1", "v2", "frame450", "crc32",
                                      "crc32_skip_zero", "status", "matched", "confidence", "total", "offset"}));
  EXPECT_EQ(doc["tracks"][0]["v1"], "abcdef01");
  EXPECT_EQ(doc["tracks"][0]["offset"], -12);
  EXPECT_EQ(doc["toc_source"], "log");

  // Without ids, message or log: nulls, and no "message" key.
  r.id.reset();
  r.tocLog.clear();
  r.lookup.message.clear();
  doc = test::ParseReport(FormatJson(r));
  EXPECT_EQ(doc.count("message"), 0u);
  for (const char* key : {"id1", "id2", "cddb", "database_file", "toc_log"}) EXPECT_TRUE(doc[key].is_null()) << key;
  EXPECT_EQ(doc["toc_source"], "sheet");

  EXPECT_EQ(test::ParseReport(FormatJsonError("a.cue", "bad")),
            Json({{"sheet", "a.cue"}, {"error", "bad"}, {"version", KELVO_VERSION}}));
}

// A sheet's path is any bytes: quotes, backslashes and control characters
// are escaped, letters beyond ASCII kept as they are, and bytes that are not
// UTF-8 become U+FFFD, one for each broken sequence.
TEST(ReportJson, NamesOfAnyBytes) {
  struct Case {
    std::string sheet;
    std::string parsed;   // the string the JSON holds
    std::string written;  // as it stands in the output
  } cases[] = {
      {"plain.cue", "plain.cue", "\"plain.cue\""},
      {"a \"b\" c\\d.cue", "a \"b\" c\\d.cue", R"("a \"b\" c\\d.cue")"},
      {"tab\tline\nx\x01.cue", "tab\tline\nx\x01.cue", R"("tab\tline\nx\u0001.cue")"},
      {"T\xC3\xABst.cue", "T\xC3\xABst.cue", "\"T\xC3\xABst.cue\""},
      {"odd\xFF.cue", "odd\xEF\xBF\xBD.cue", "\"odd\xEF\xBF\xBD.cue\""},
      {"cut\xE2\x82x.cue", "cut\xEF\xBF\xBDx.cue", "\"cut\xEF\xBF\xBDx.cue\""},
      {"end\xC3", "end\xEF\xBF\xBD", "\"end\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    std::string out = FormatJsonError(c.sheet, "bad");
    EXPECT_EQ(test::ParseReport(out)["sheet"], c.parsed) << out;
    EXPECT_EQ(out.rfind("{\"sheet\":" + c.written + ",", 0), 0u) << out;
  }
}

}  // namespace
}  // namespace kelvo::arcue
