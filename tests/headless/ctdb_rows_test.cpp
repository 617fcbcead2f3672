// kelvo-batch with CTDB beside AccurateRip: the verifier's findings of both
// databases reach the JSON rows and the summary, and CTDB is turned off for
// the verifier by --no-ctdb or CheckCTDB=0 in Settings.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "headless/kelvo_batch_fixture.h"
#include "platform/text_lines.h"
#include "support/cd_album.h"
#include "support/pcm_fixture.h"
#include "support/wav_file.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Swaps the verifier in program_ for a shell script, and gives three album folders each a
// one-track sheet, a WAV image, and "findings" and "status" files that the script hands back.
class KelvoBatchCtdb : public test::KelvoBatchTest {
 protected:
  // A stand-in verifier that answers per album folder with the findings our
  // verifier writes when both databases were asked, and says in its report
  // whether CTDB was turned off for it.
  KelvoBatchCtdb() {
    ctdbOff_ = false;
    // The hard link is removed first, so the script below becomes a new file instead of being
    // written into the file it shares with the built verifier.
    fs::remove(program_ / "arcue");  // a hard link to the built verifier
    // The script prints a title line, then KELVO_CTDB's value ("on" when it is unset). It copies
    // the findings beside the sheet named by its first argument to the descriptor in
    // KELVO_FINDINGS_FD (9 when unset), and exits with that folder's status.
    program_.Write("arcue",
                   "#!/bin/sh\n"
                   "echo title\n"
                   "echo \"ctdb=${KELVO_CTDB-on}\"\n"
                   "d=$(dirname \"$1\")\n"
                   "cat \"$d/findings\" >&${KELVO_FINDINGS_FD:-9}\n"
                   "exit $(cat \"$d/status\")\n");
    // owner_all gives the owner read, write and execute rights, so the script can be run.
    fs::permissions(program_ / "arcue", fs::perms::owner_all);
    // The shared AccurateRip part: lookup found, tracks 1 and 2 accurate at confidences 12 and 15.
    // Only "Both" uses it; the other albums spell out their own.
    const std::string accurateRip = R"j("lookup":"found","tracks":[{"number":1,"status":"accurate","confidence":12},)j"
                                    R"j({"number":2,"status":"accurate","confidence":15}])j";
    struct Album {
      const char* folder;
      std::string findings;
      const char* status;
    } albums[] = {
        {"Both",
         "{" + accurateRip + R"j(,"ctdb":{"status":"accurate","confidence":7,"total":7,"offset":0},)j" +
             R"j("verdict":{"result":"All 2 tracks are accurate (confirmed by AccurateRip: 2, CTDB: 2)",)j" +
             R"j("tracks":2,"accurate":2,"by_accuraterip":2,"by_ctdb":2}})j",
         "0"},
        {"CtdbOnly",
         R"j({"lookup":"not-found","tracks":[{"number":1,"status":"no-entry"},{"number":2,"status":"no-entry"}],)j"
         R"j("ctdb":{"status":"accurate","confidence":5,"total":6,"offset":-12},)j"
         R"j("verdict":{"result":"All 2 tracks are accurate (confirmed by CTDB: 2)",)j"
         R"j("tracks":2,"accurate":2,"by_accuraterip":0,"by_ctdb":2}})j",
         "0"},
        {"Neither",
         R"j({"lookup":"found","tracks":[{"number":1,"status":"accurate","confidence":3},)j"
         R"j({"number":2,"status":"not-accurate"}],"ctdb":{"status":"not accurate","confidence":0,"total":4},)j"
         R"j("verdict":{"result":"1 of 2 tracks is NOT accurate","tracks":2,"accurate":1,)j"
         R"j("by_accuraterip":1,"by_ctdb":0}})j",
         "1"},
    };
    // Each folder gets the same image and sheet, so the albums differ only in the findings and
    // status the script returns.
    for (const Album& album : albums) {
      std::string folder = album.folder;
      music_.Write(folder + "/a.wav", test::WavFile(test::PcmFormat{}, test::CdPcm(300, 1)));
      music_.Write(folder + "/a.cue", "FILE \"a.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
      music_.Write(folder + "/findings", album.findings);
      music_.Write(folder + "/status", album.status);
    }
  }
};

TEST_F(KelvoBatchCtdb, BothDatabasesInTheRowsAndTheSummary) {
  test::BatchRun run = Run({"--json", "--jobs", "1", music_.Path()});
  // The run's status is 1 because "Neither" has one track that is not accurate, and its script
  // exits with 1.
  EXPECT_EQ(run.status, 1) << run.err;
  std::map<std::string, Json> rows;
  Json summary;
  // With --json each output line is a JSON object. The one holding "summary" is kept apart; the
  // rest are keyed by the folder holding their sheet.
  for (const std::string& line : SplitLines(run.out)) {
    Json row = Json::parse(line);
    if (row.contains("summary"))
      summary = row["summary"];
    else
      rows[fs::path(row["sheet"].get<std::string>()).parent_path().filename()] = row;
  }
  ASSERT_EQ(rows.size(), 3u) << run.out << run.err;
  struct Case {
    const char* folder;
    const char* result;
    Json ctdb;
  } cases[] = {
      {"Both", "accurate", {{"status", "accurate"}, {"confidence", 7}, {"offset", 0}}},
      {"CtdbOnly", "accurate", {{"status", "accurate"}, {"confidence", 5}, {"offset", -12}}},
      {"Neither", "not accurate", {{"status", "not accurate"}, {"confidence", 0}, {"offset", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(rows[c.folder]["result"], c.result);
    EXPECT_EQ(rows[c.folder]["ctdb"], c.ctdb);
  }
  EXPECT_EQ(rows["CtdbOnly"]["verdict"], "All 2 tracks are accurate (confirmed by CTDB: 2)");
  EXPECT_EQ(summary["accurate"], 2);
  // Only CtdbOnly has by_accuraterip 0, so one of the two accurate albums counts as confirmed by
  // CTDB alone.
  EXPECT_EQ(summary["accurate by CTDB alone"], 1);
  EXPECT_EQ(summary["not accurate"], 1);

  // Without --json the last line is the summary as text.
  run = Run({"--jobs", "1", music_.Path()});
  EXPECT_EQ(run.lines.back(), "3 sheets: 2 accurate (1 by CTDB alone), 1 not accurate, 0 not in the database, 0 errors")
      << run.out;
}

// Only the exported KELVO_CTDB differs between cases. It stays unset ("ctdb=on") with no
// Settings.ini or CheckCTDB=1, and becomes 0 with CheckCTDB=0 or --no-ctdb.
TEST_F(KelvoBatchCtdb, TurnedOffForTheVerifierByTheOptionOrTheSetting) {
  struct Case {
    const char* settings;
    std::vector<std::string> options;
    const char* seen;
  } cases[] = {
      {"", {}, "ctdb=on"},
      {"[ProcessSettings]\r\nCheckCTDB=0\r\n", {}, "ctdb=0"},
      {"[ProcessSettings]\r\nCheckCTDB=1\r\n", {}, "ctdb=on"},
      {"", {"--no-ctdb"}, "ctdb=0"},
  };
  std::string sheet = music_ / "Both/a.cue";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + (c.options.empty() ? "" : c.options[0]));
    // Clears the previous case's settings, so each case starts without a Settings.ini.
    fs::remove(program_ / "Settings.ini");
    if (*c.settings) program_.Write("Settings.ini", c.settings);
    std::vector<std::string> args = c.options;
    args.push_back(sheet);
    test::BatchRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string report = test::ReadFile(music_ / "Both/~a.txt");
    // The script's echoed line reaches the album's report ~a.txt with a CR LF ending.
    EXPECT_NE(report.find(std::string(c.seen) + "\r\n"), std::string::npos) << report;
    // The report is deleted, so the next case finds only its own.
    fs::remove(music_ / "Both/~a.txt");
  }
}

}  // namespace
}  // namespace kelvo
