// kelvo-batch over folders that are not as they should be, and stopped in
// the ways a terminal stops it: it ends by itself, reports every bad row,
// checks every good album and leaves the user's files as they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "headless/kelvo_batch_fixture.h"
#include "platform/folder_lock.h"
#include "support/cd_album.h"
#include "support/folder_snapshot.h"
#include "support/pcm_fixture.h"
#include "support/wav_file.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class KelvoBatchSafety : public test::KelvoBatchTest {
 protected:
  // Waits until the condition holds; false after ten seconds.
  static bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000; ++i) {
      if (condition()) return true;
      ::usleep(2000);
    }
    return false;
  }
  bool Exists(const std::string& path) const { return fs::exists(fs::symlink_status(path)); }
  bool HasLine(const test::BatchRun& run, const std::string& text) const {
    return std::any_of(run.lines.begin(), run.lines.end(), [&](const std::string& l) { return l == text; });
  }
};

// Paths on the command line count from the folder kelvo-batch starts in.
TEST_F(KelvoBatchSafety, RelativePathsCountFromTheCurrentFolder) {
  WavAlbum("A", 500, 3, true);
  struct Case {
    std::string folder;
    std::string path;
  } cases[] = {{music_ / "A", "A.cue"}, {music_.Path(), "A/A.cue"}, {music_ / "A", "."}, {music_ / "A", "./"}};
  for (const auto& c : cases) {
    workingFolder_ = c.folder;
    test::BatchRun run = Run({c.path});
    EXPECT_EQ(run.status, 0) << c.path << "\n" << run.err;
    EXPECT_NE(run.out.find(music_ / "A/A.cue\tName -> OK"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::remove(music_ / "A/~A.txt")) << c.path;
  }
}

// Closing the terminal stops like Ctrl+C.
TEST_F(KelvoBatchSafety, HangUpStopsCleanly) {
  std::string sheet = ServedAlbum("Long", test::ImageKind::kFlac, 30000);
  int pid = Start({sheet});
  ASSERT_TRUE(WaitFor([&] { return Exists(music_ / "Long/KelvoTMP.wav"); })) << "the unpacking never began";
  ::kill(pid, SIGHUP);
  test::BatchRun run = Finish(pid);
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_EQ(TemporaryFiles(), Lines{}) << run.out << run.err;
  EXPECT_NE(run.out.find("\tStop\tStop\t"), std::string::npos) << run.out;
}

// Processes whose command line names the path: a verifier left running.
std::vector<std::string> ProcessesNaming(const std::string& path) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "cmdline");
    std::string line;
    std::getline(in, line, '\0');
    std::string args((std::istreambuf_iterator<char>(in)), {});
    if ((line + args).find(path) != std::string::npos) found.push_back(entry.path().filename());
  }
  return found;
}

// A stop reaches the verifier that waits for a database that never
// answers: one signal ends the program at once, and so do two in a row
// (the second ends it without waiting for anything); a program killed
// outright takes its verifier with it. No verifier is left, and no
// temporary file but what a killed program could not remove.
TEST_F(KelvoBatchSafety, SignalsEndTheVerifierWaitingForTheDatabase) {
  timeoutMs_ = 120000;
  test::AlbumFiles album = test::MakeAlbum(music_, "Slow", test::ImageKind::kFlac, 400, 9);
  test::LoopbackServer::Reply hang;
  hang.hang = true;
  server_.Set("/accuraterip/" + album.entry.path, hang);
  struct Case {
    int signal, count, status;
    size_t leftovers;
  } cases[] = {{SIGTERM, 1, 130, 0}, {SIGTERM, 2, 130, 0}, {SIGKILL, 1, -1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " x signal " + std::to_string(c.signal));
    for (const std::string& file : TemporaryFiles()) fs::remove(file);
    int asked = server_.Requests();
    auto start = std::chrono::steady_clock::now();
    int pid = Start({album.sheet});
    ASSERT_TRUE(WaitFor([&] { return server_.Requests() > asked; })) << "the verifier never asked the database";
    EXPECT_EQ(TemporaryFiles().size(), 2u);
    for (int i = 0; i < c.count; ++i) ::kill(pid, c.signal);
    test::BatchRun run = Finish(pid);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "it waited for the verifier";
    EXPECT_TRUE(WaitFor([&] { return ProcessesNaming(music_ / "Slow").empty(); })) << "a verifier was left";
    EXPECT_EQ(TemporaryFiles().size(), c.leftovers);
  }
}

// What a killed run left is recognised by the next run: its temporary
// sheet is no album, and its files go once the album's folder is locked.
// The album itself is checked as usual.
TEST_F(KelvoBatchSafety, AKilledRunsLeftoversGoWithTheNextRun) {
  std::string sheet = ServedAlbum("Long", test::ImageKind::kFlac, 30000);
  int pid = Start({music_.Path()});
  ASSERT_TRUE(WaitFor([&] { return Exists(music_ / "Long/KelvoTMP.wav"); })) << "the unpacking never began";
  ::kill(pid, SIGKILL);
  Finish(pid);
  ASSERT_EQ(TemporaryFiles().size(), 2u);
  test::BatchRun run = Run({music_.Path()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lines, (Lines{sheet + "\tName -> OK\t[.flac] -> [.wav]: OK\tDone\tAll 2 tracks are accurate",
                              "1 sheet: 1 accurate, 0 not accurate, 0 not in the database, 0 errors"}));
  EXPECT_EQ(TemporaryFiles(), Lines{});
  EXPECT_FALSE(Exists(music_ / "Long/~KelvoTMP.txt"));
  EXPECT_NE(test::ReadFile(program_ / "KelvoTestGUILog.txt").find("removed a temporary file a stopped run left"),
            std::string::npos);
}

// Started with SIGCHLD ignored (as some service managers and shells do), the
// verifier's verdicts still count.
TEST_F(KelvoBatchSafety, IgnoredChildSignalAtStartStillGivesVerdicts) {
  std::string sheet = WavAlbum("A", 500, 3, true);
  launcher_ = {"/bin/sh", "-c", "trap '' CHLD; exec \"$0\" \"$@\""};
  test::BatchRun run = Run({sheet});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("\tDone\tAll 2 tracks are accurate"), std::string::npos) << run.out;
}

// A report name longer than the file system allows: the row says so on
// standard error and counts as an error, though the disc is accurate.
TEST_F(KelvoBatchSafety, ReportThatCannotBeWrittenIsAnError) {
  std::string image = std::string(251, 'x') + ".wav";
  music_.Write("Long/" + image, test::WavFile(test::PcmFormat{}, test::CdPcm(500, 5)));
  std::string sheet = music_.Write("Long/a.cue", test::CdSheet(image, {0, 250}));
  Serve(sheet);
  test::BatchRun run = Run({sheet});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("kelvo-batch: " + sheet + ": the report could not be written: " + music_ / "Long/~"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.lines.back(), "1 sheet: 0 accurate, 0 not accurate, 0 not in the database, 1 error");
}

// Every bad case in one folder tree at once: the run ends by itself with
// each bad row reported, every good album checked, and nothing of the
// user's changed.
TEST_F(KelvoBatchSafety, EveryCaseAtOnce) {
  using test::ImageKind;
  test::TempDir outside;
  std::string secret = outside.Write("passwd", "root:x:0:0");
  std::string goodWav = WavAlbum("GoodWav", 500, 1, true);
  std::string goodFlac = ServedAlbum("GoodFlac", ImageKind::kFlac, 510);
  // Temporary names taken by links, a FIFO and a hard link to the album's own image.
  std::string symlinked = ServedAlbum("Symlinked", ImageKind::kFlac, 520);
  fs::create_symlink(music_ / "Symlinked/Symlinked.flac", music_ / "Symlinked/KelvoTMP.wav");
  std::string hardLinked = ServedAlbum("HardLinked", ImageKind::kWavPack, 530);
  fs::create_hard_link(music_ / "HardLinked/HardLinked.wv", music_ / "HardLinked/KelvoTMP.wav");
  std::string cueLinked = ServedAlbum("CueLinked", ImageKind::kFlac, 540);
  fs::create_symlink(secret, music_ / "CueLinked/KelvoTMP.cue");
  std::string fifoTemp = ServedAlbum("FifoTemp", ImageKind::kApe, 550);
  test::PlaceTrap(test::Trap::kFifo, music_ / "FifoTemp/KelvoTMP.wav", "");
  // An image that is a FIFO, sheets that are a FIFO and a link to a device.
  std::string fifoImage = music_.Write("FifoImage/FifoImage.cue", test::CdSheet("FifoImage.flac", {0}));
  test::PlaceTrap(test::Trap::kFifo, music_ / "FifoImage/FifoImage.flac", "");
  music_.MakeDir("Sheets");
  test::PlaceTrap(test::Trap::kFifo, music_ / "Sheets/fifo.cue", "");
  fs::create_symlink("/dev/zero", music_ / "Sheets/zero.cue");
  // Two sheets in one folder, one of them naming a real image KelvoTMP.wav.
  std::string shared = ServedAlbum("Shared", ImageKind::kFlac, 560);
  music_.Write("Shared/KelvoTMP.wav", test::WavFile(test::PcmFormat{}, test::CdPcm(570, 7)));
  std::string sharedWav = music_.Write("Shared/A.cue", test::CdSheet("KelvoTMP.wav", {0, 300}));
  Serve(sharedWav);
  // A report that is a link, and a folder another run is working in.
  std::string reportLinked = WavAlbum("ReportLinked", 580, 8, true);
  fs::create_symlink(secret, music_ / "ReportLinked/~ReportLinked.txt");
  std::string locked = ServedAlbum("Locked", ImageKind::kFlac, 590);
  FolderLock otherRun;
  ASSERT_EQ(otherRun.TryLock(music_ / "Locked"), FolderLock::Result::kLocked);

  test::FolderSnapshot before = test::SnapshotOf(music_.Path()), elsewhere = test::SnapshotOf(outside.Path());
  int pid = Start({music_.Path()});
  auto exited = [pid] {
    siginfo_t info{};
    return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
  };
  bool ended = WaitFor(exited) || WaitFor(exited) || WaitFor(exited);
  if (!ended) ::kill(pid, SIGKILL);
  test::BatchRun run = Finish(pid);
  ASSERT_TRUE(ended) << "kelvo-batch did not end by itself\n" << run.out << run.err;

  EXPECT_EQ(run.status, 1) << run.err;
  for (const std::string& good : {goodWav, goodFlac, sharedWav}) {
    EXPECT_NE(run.out.find(good + "\tName -> OK\t"), std::string::npos) << good << "\n" << run.out;
    EXPECT_NE(run.out.find("\tDone\tAll 2 tracks are accurate"), std::string::npos);
  }
  struct Bad {
    std::string sheet;
    std::string line;   // the row's line
    std::string error;  // its reason on standard error
  } bad[] = {
      {symlinked, "\tName -> OK\tError!\t\t", "KelvoTMP.wav is a symbolic link"},
      {hardLinked, "\tName -> OK\tError!\t\t", "KelvoTMP.wav has other hard links"},
      {cueLinked, "\tName -> OK\tError!\t\t", "KelvoTMP.cue is a symbolic link"},
      {fifoTemp, "\tName -> OK\tError!\t\t", "KelvoTMP.wav is not a regular file"},
      {fifoImage, "\tError!\t\t\t", "the image is not a regular file"},
      {shared, "\tName -> OK\tError!\t\t", "KelvoTMP.wav is the image of A.cue"},
      {locked, "\tName -> OK\tError!\t\t", "the album folder is in use by another run"},
      {reportLinked, "\tName -> OK\t.wav -> OK\tDone\tAll 2 tracks are accurate", "the report could not be written"},
      // Sheets that cannot be read are told first, as rows that never ran.
      {music_ / "Sheets/fifo.cue", "\tError!\t\t\t", ""},
      {music_ / "Sheets/zero.cue", "\tError!\t\t\t", ""},
      {music_ / "CueLinked/KelvoTMP.cue", "\tError!\t\t\t", ""},
  };
  for (const auto& b : bad) {
    EXPECT_TRUE(HasLine(run, b.sheet + b.line)) << b.sheet << "\n" << run.out;
    if (!b.error.empty()) {
      EXPECT_NE(run.err.find(b.sheet + ": " + b.error), std::string::npos) << b.sheet << "\n" << run.err;
    }
  }
  EXPECT_EQ(run.lines.back(), "14 sheets: 3 accurate, 0 not accurate, 0 not in the database, 11 errors");

  // Only the good albums' reports are new; everything else is as it was.
  test::FolderSnapshot after = test::SnapshotOf(music_.Path());
  for (const char* report : {"GoodWav/~GoodWav.txt", "GoodFlac/~GoodFlac.txt", "Shared/~KelvoTMP.txt"}) {
    EXPECT_EQ(after.erase(report), 1u) << report;
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(test::SnapshotOf(outside.Path()), elsewhere);
}

}  // namespace
}  // namespace kelvo
