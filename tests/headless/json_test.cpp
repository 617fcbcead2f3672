// kelvo-batch --json: one JSON object per row and a summary, read back by a
// JSON parser, for every way a row can end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "headless/kelvo_batch_fixture.h"
#include "platform/text_lines.h"
#include "support/cd_album.h"
#include "support/database_response.h"
#include "support/pcm_fixture.h"
#include "support/wav_file.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Fixture helpers for --json runs: Parsed turns standard output into JSON values in a fixed order,
// and TabLines counts the human rows, which are tab-separated.
class KelvoBatchJson : public test::KelvoBatchTest {
 protected:
  // Each line parsed; the rows sorted by sheet, the summary last.
  static std::vector<Json> Parsed(const std::string& out) {
    std::vector<Json> rows;
    // Each line of standard output must be a complete JSON value. Json::parse throws on any line
    // that is not, and the caller turns that into a failure with ASSERT_NO_THROW.
    for (const auto& line : SplitLines(out)) rows.push_back(Json::parse(line));
    if (rows.empty()) return rows;
    // Jobs finish in any order, so the rows are sorted by "sheet" so that runs can be compared.
    // The last value, the summary, is left out of the sort and stays last. The empty check keeps
    // end() - 1 from going before begin().
    std::sort(rows.begin(), rows.end() - 1, [](const Json& a, const Json& b) { return a["sheet"] < b["sheet"]; });
    return rows;
  }
  static int TabLines(const std::string& text) {
    auto lines = SplitLines(text);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [](const std::string& l) { return l.find('\t') != std::string::npos; }));
  }
};

TEST_F(KelvoBatchJson, EveryKindOfResult) {
  // Served, so it is checked as accurate.
  std::string good = WavAlbum("Good", 800, 1, true);
  // The same table of contents with other audio: found, but not accurate.
  std::string bad = WavAlbum("Bad", 600, 2, false);
  // The second folder holds a sheet with Bad's table of contents: 600 sectors, with the second
  // track at 600 / 2 = 300. Its audio comes from seed 9, so the database knows Bad's disc but with
  // checksums for other audio.
  test::TempDir other;
  other.Write("Bad.wav", test::WavFile(test::PcmFormat{}, test::CdPcm(600, 9)));
  Serve(other.Write("Bad.cue", test::CdSheet("Bad.wav", {0, 300})));
  // Never served, so the lookup finds nothing.
  std::string unknown = WavAlbum("Unknown", 700, 3, false);
  std::string failing = WavAlbum("Failing", 900, 4, false);
  test::LoopbackServer::Reply serverError;
  serverError.status = 500;
  // The server answers 500 for Failing's entry, so that row ends as "not checked" rather than "not
  // in database".
  server_.Set("/accuraterip/" + test::DatabaseEntryFor(std::string(KELVO_BIN_DIR) + "/arcue", failing).path,
              serverError);
  std::string broken = music_.Write("Broken/broken.cue", "REM no FILE line\r\n");
  std::string inTheWay = WavAlbum("InTheWay", 500, 5, true);
  // The link is a sheet of its own too, one that cannot be read.
  std::string link = music_ / "InTheWay/KelvoTMP.cue";
  // The symbolic link has nowhere to point. It breaks InTheWay's own row, whose reason names the
  // link, and it is also found as a sheet of its own. That makes three error rows: broken,
  // inTheWay and the link.
  fs::create_symlink(outputs_ / "elsewhere", link);
  // A folder name that is not UTF-8 (Latin-1 "Café").
  music_.Write("Caf\xe9/a.wav", test::WavFile(test::PcmFormat{}, test::CdPcm(520, 6)));
  // 520 sectors, with the second track at 260, and served, so this album is expected to be
  // accurate despite its folder name.
  Serve(music_.Write("Caf\xe9/a.cue", test::CdSheet("a.wav", {0, 260})));

  struct Case {
    const char* jobs;
    bool quiet;
  } cases[] = {{"1", false}, {"2", false}, {"2", true}};
  std::vector<Json> first;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("--jobs ") + c.jobs + (c.quiet ? " --quiet" : ""));
    std::vector<std::string> args = {"--json", "--jobs", c.jobs, music_.Path()};
    if (c.quiet) args.insert(args.begin(), "--quiet");
    test::BatchRun run = Run(args);
    // Status 1 because some rows are not accurate.
    EXPECT_EQ(run.status, 1) << run.err;
    std::vector<Json> rows;
    ASSERT_NO_THROW(rows = Parsed(run.out)) << run.out;
    // 9 values: one row for each of the 8 sheets, then the summary.
    ASSERT_EQ(rows.size(), 9u) << run.out;
    // The human lines went to standard error, or nowhere.
    EXPECT_EQ(TabLines(run.err), c.quiet ? 0 : 8) << run.err;

    std::map<std::string, Json> bySheet;
    // The loop stops one short of the end so that the summary is not keyed as a sheet.
    for (size_t i = 0; i + 1 < rows.size(); ++i) bySheet[rows[i]["sheet"]] = rows[i];
    // The row for the non-UTF-8 folder is looked up under the name the JSON output carries, not
    // under the raw byte the folder was written with.
    std::string latinSheet = music_ / "Caf\xEF\xBF\xBD/a.cue";
    std::map<std::string, std::string> kinds = {
        {good, "accurate"}, {bad, "not accurate"}, {unknown, "not in database"}, {failing, "not checked"},
        {broken, "error"},  {inTheWay, "error"},   {latinSheet, "accurate"},     {link, "error"}};
    for (const auto& [sheet, kind] : kinds) {
      ASSERT_EQ(bySheet.count(sheet), 1u) << sheet << "\n" << run.out;
      EXPECT_EQ(bySheet[sheet]["result"], kind) << sheet;
    }
    const Json& g = bySheet[good];
    EXPECT_EQ(g["images"], Json::array({"Good.wav"}));
    EXPECT_EQ(g["verdict"], "All 2 tracks are accurate");
    EXPECT_EQ(g["lookup"], "found");
    EXPECT_EQ(g["reportFile"], music_ / "Good/~Good.txt");
    ASSERT_EQ(g["tracks"].size(), 2u);
    EXPECT_EQ(g["tracks"][1],
              (Json{{"number", 2}, {"status", "accurate"}, {"confidence", 7}, {"total", 7}, {"offset", 0}}));
    EXPECT_NE(bySheet[bad]["tracks"][0]["status"], "accurate");
    EXPECT_EQ(bySheet[unknown]["lookup"], "not-found");
    EXPECT_NE(bySheet[inTheWay]["reason"].get<std::string>().find("KelvoTMP.cue is a symbolic link"),
              std::string::npos);
    EXPECT_NE(bySheet[broken]["reason"], "");
    EXPECT_EQ(bySheet[broken]["tracks"], Json::array());

    // done 8 = 2 accurate + 1 not accurate + 1 not in database + 1 not checked + 3 errors.
    // exitStatus matches the process status.
    EXPECT_EQ(rows.back(), (Json{{"summary",
                                  {{"done", 8},
                                   {"accurate", 2},
                                   {"accurate by CTDB alone", 0},
                                   {"not accurate", 1},
                                   {"not in database", 1},
                                   {"not checked", 1},
                                   {"error", 3},
                                   {"stopped", 0},
                                   {"exitStatus", 1}}}}));
    // Whatever the number of jobs, the same rows.
    if (first.empty()) first = rows;
    // Equality holds only because Parsed sorted the rows, whatever order the jobs ended in.
    EXPECT_EQ(rows, first);
  }
}

}  // namespace
}  // namespace kelvo
