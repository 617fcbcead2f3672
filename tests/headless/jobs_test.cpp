// kelvo-batch --jobs: albums of many folders checked at once, never two
// sheets of one folder together, and every row's result as with one job.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "headless/kelvo_batch_fixture.h"
#include "platform/text_lines.h"
#include "support/album_fixture.h"
#include "support/cd_album.h"
#include "support/pcm_fixture.h"
#include "support/wav_file.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class KelvoBatchJobs : public test::KelvoBatchTest {
 protected:
  // A verifier that notes in which folder it starts and ends, taking its
  // time, around the real one; and which process started it.
  void RecordingVerifier() {
    std::string script = "#!/bin/sh\necho $PPID >> '" + starters_ +
                         "'\nfor last; do :; done\nfolder=$(dirname \"$last\")\necho \"start $folder\" >> '" + events_ +
                         "'\nsleep 0.5\n'" + KELVO_BIN_DIR + "/arcue' \"$@\"\nstatus=$?\necho \"end $folder\" >> '" +
                         events_ + "'\nexit $status\n";
    fs::remove(program_ / "arcue");
    std::ofstream(program_ / "arcue") << script;
    fs::permissions(program_ / "arcue", fs::perms::owner_all);
  }

  // The most verifiers that ran at once, over all folders and in any one.
  std::pair<int, int> MostAtOnce() const {
    std::ifstream in(events_);
    std::map<std::string, int> inFolder;
    int all = 0, most = 0, mostInOne = 0;
    for (std::string what, folder; in >> what >> folder;) {
      int step = what == "start" ? 1 : -1;
      all += step;
      inFolder[folder] += step;
      most = std::max(most, all);
      mostInOne = std::max(mostInOne, inFolder[folder]);
    }
    return {most, mostInOne};
  }

  // A sheet and WAV image of its own name in the folder, served as accurate.
  std::string SheetIn(const std::string& folder, const std::string& name, uint32_t sectors, uint32_t seed) {
    music_.Write(folder + "/" + name + ".wav", test::WavFile(test::PcmFormat{}, test::CdPcm(sectors, seed)));
    std::string sheet = music_.Write(folder + "/" + name + ".cue", test::CdSheet(name + ".wav", {0, sectors / 2}));
    Serve(sheet);
    return sheet;
  }

  // How many processes started verifiers.
  size_t Starters() const {
    std::ifstream in(starters_);
    std::set<std::string> pids;
    for (std::string pid; in >> pid;) pids.insert(pid);
    return pids.size();
  }

  static Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  std::string events_ = outputs_ / "events";
  std::string starters_ = outputs_ / "starters";
};

// Five sheets: three folders of one, one folder of two. With two jobs two
// albums run at once, the two sheets of one folder one after the other, and
// the lines, the summary and the reports are those of one job.
TEST_F(KelvoBatchJobs, FoldersRunAtOnceSheetsOfOneFolderInTurn) {
  Lines sheets = {SheetIn("A", "A", 500, 1), SheetIn("B", "B", 520, 2), SheetIn("C", "C", 540, 3),
                  SheetIn("Two", "x", 560, 4), SheetIn("Two", "y", 580, 5)};
  RecordingVerifier();
  Lines expected;
  for (const auto& sheet : sheets)
    expected.push_back(sheet + "\tName -> OK\t.wav -> OK\tDone\tAll 2 tracks are accurate");
  std::string summary = "5 sheets: 5 accurate, 0 not accurate, 0 not in the database, 0 errors";

  test::BatchRun one = Run({"--jobs", "1", music_.Path()});
  EXPECT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(one.lines.size(), 6u) << one.out;
  EXPECT_EQ(one.lines.back(), summary);
  EXPECT_EQ(Sorted(Lines(one.lines.begin(), one.lines.end() - 1)), Sorted(expected));
  EXPECT_EQ(MostAtOnce(), std::make_pair(1, 1));

  fs::remove(events_);
  test::BatchRun two = Run({"--jobs", "2", music_.Path()});
  EXPECT_EQ(two.status, 0) << two.err;
  ASSERT_EQ(two.lines.size(), 6u) << two.out;
  EXPECT_EQ(two.lines.back(), summary);
  EXPECT_EQ(Sorted(Lines(two.lines.begin(), two.lines.end() - 1)), Sorted(expected));
  EXPECT_EQ(two.err, "");
  EXPECT_EQ(MostAtOnce(), std::make_pair(2, 1)) << test::ReadFile(events_);
  // The albums run at once inside the one process: each run starts its
  // verifiers itself.
  EXPECT_EQ(Starters(), 2u) << "one process for each run";
  for (const char* report : {"A/~A.txt", "Two/~x.txt", "Two/~y.txt"}) {
    EXPECT_NE(test::ReadFile(music_ / report).find("All 2 tracks are accurate"), std::string::npos) << report;
  }
  // One process log for the batch, every album's lines in it.
  std::string log = test::ReadFile(program_ / "KelvoTestGUILog.txt");
  EXPECT_EQ(log.find("Start operation"), log.rfind("Start operation")) << log;
  EXPECT_NE(log.find("File: " + sheets[4]), std::string::npos) << log;
  EXPECT_NE(log.find("MainProc -> All operations done"), std::string::npos) << log;
  EXPECT_TRUE(TemporaryFiles().empty());
}

// One report file for the batch holds every album's report.
TEST_F(KelvoBatchJobs, OneReportFileHoldsEveryAlbum) {
  Lines sheets = {SheetIn("A", "A", 500, 1), SheetIn("B", "B", 520, 2), SheetIn("C", "C", 540, 3)};
  std::string broken = music_.Write("C/broken.cue", "REM no FILE line\r\n");
  test::BatchRun run = Run({"--jobs", "3", "--report-dir", outputs_.Path(), music_.Path()});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.lines.back(), "4 sheets: 3 accurate, 0 not accurate, 0 not in the database, 1 error");
  std::string report = test::ReadFile(outputs_ / "KelvoTestLog.txt");
  for (const char* image : {"A/A.wav", "B/B.wav", "C/C.wav"}) {
    EXPECT_NE(report.find("\r\n\r\n->> " + music_ / image + "\r\n"), std::string::npos) << image << "\n" << report;
  }
  EXPECT_FALSE(fs::exists(music_ / "A/~A.txt"));
}

// Ctrl+C from a terminal (the process group) or a signal to kelvo-batch
// alone, with two rows unpacking: both stop, every temporary file goes,
// and nothing is left in the temporary folder.
TEST_F(KelvoBatchJobs, StopWithTwoRowsRunning) {
  Lines sheets = {ServedAlbum("Long1", test::ImageKind::kFlac, 30000),
                  ServedAlbum("Long2", test::ImageKind::kFlac, 30000)};
  struct Case {
    const char* what;
    int signal;
    bool group;
  } cases[] = {{"SIGINT to the group", SIGINT, true}, {"SIGINT alone", SIGINT, false}, {"SIGTERM", SIGTERM, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir tmp;
    launcher_ = {"/usr/bin/setsid", "/usr/bin/env", "TMPDIR=" + tmp.Path()};
    int pid = Start({"--jobs", "2", "--json", music_.Path()});
    bool both = false;
    for (int i = 0; i < 5000 && !both; ++i) {
      both = fs::exists(music_ / "Long1/KelvoTMP.wav") && fs::exists(music_ / "Long2/KelvoTMP.wav");
      if (!both) ::usleep(2000);
    }
    EXPECT_TRUE(both) << "the two rows never ran at once";
    ::kill(c.group ? -pid : pid, c.signal);
    test::BatchRun run = Finish(pid);
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_EQ(TemporaryFiles(), Lines{});
    EXPECT_TRUE(fs::is_empty(tmp.Path()));
    Lines stopped;
    for (const auto& line : SplitLines(run.err)) {
      if (line.find("\tStop\tStop\t") != std::string::npos) stopped.push_back(line.substr(0, line.find('\t')));
    }
    EXPECT_EQ(Sorted(stopped), sheets) << run.err;
    EXPECT_NE(run.out.find("\"stopped\":2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"exitStatus\":130"), std::string::npos) << run.out;
  }
}

// A stop reaches every running verifier: a SIGTERM to kelvo-batch alone
// ends the rows at once, though the database never answers.
TEST_F(KelvoBatchJobs, StopReachesTheWaitingVerifiers) {
  timeoutMs_ = 120000;
  test::LoopbackServer::Reply hang;
  hang.hang = true;
  for (uint32_t sectors : {400, 410}) {
    std::string folder = "Slow" + std::to_string(sectors);
    test::AlbumFiles album = test::MakeAlbum(music_, folder, test::ImageKind::kFlac, sectors, 9);
    server_.Set("/accuraterip/" + album.entry.path, hang);
  }
  auto start = std::chrono::steady_clock::now();
  int pid = Start({"--jobs", "2", music_.Path()});
  // The server answers one request at a time: the second verifier waits
  // behind the first.
  auto bothVerifying = [&] { return server_.Requests() > 0 && TemporaryFiles().size() == 4; };
  for (int i = 0; i < 5000 && !bothVerifying(); ++i) ::usleep(2000);
  ASSERT_TRUE(bothVerifying()) << "the verifiers never asked the database";
  ::usleep(300000);
  ::kill(pid, SIGTERM);
  test::BatchRun run = Finish(pid);
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_EQ(TemporaryFiles(), Lines{});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "it waited for the verifiers";
}

TEST_F(KelvoBatchJobs, BadJobCounts) {
  for (const char* jobs : {"0", "-1", "two", "2x", ""}) {
    test::BatchRun run = Run({"--jobs", jobs, music_.Path()});
    EXPECT_EQ(run.status, 2) << jobs;
    EXPECT_NE(run.err.find("--jobs needs a number"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kelvo
