// One folder tree holding every kind of hostile or odd input at once:
// kelvo-batch ends by itself within seconds, tells each bad row's reason,
// verifies each good album, stays inside the tree, and leaves no process,
// temporary file or lock behind; the user's files are as they were.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "batch/temp_cue.h"
#include "headless/kelvo_batch_fixture.h"
#include "platform/folder_lock.h"
#include "support/cd_album.h"
#include "support/codec_fixture.h"
#include "support/folder_snapshot.h"
#include "support/pcm_fixture.h"
#include "support/wav_file.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// The processes whose parent is this one.
std::set<int> Children() {
  std::set<int> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid: the name may hold spaces and brackets.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state = 0;
    int parent = 0;
    if (rest >> state >> parent && parent == ::getpid() && state != 'Z') children.insert(std::stoi(line));
  }
  return children;
}

// A FLAC image whose header states another length than its audio holds.
void SetStatedSamples(const std::string& flac, uint64_t samples) {
  std::fstream file(flac, std::ios::in | std::ios::out | std::ios::binary);
  // "fLaC", the block header, then STREAMINFO: the total is the low 36 bits
  // of the eight bytes at offset 10 of the block.
  file.seekg(18);
  unsigned char bytes[8];
  file.read(reinterpret_cast<char*>(bytes), 8);
  uint64_t field = 0;
  for (unsigned char b : bytes) field = field << 8 | b;
  field = (field & ~((uint64_t{1} << 36) - 1)) | samples;
  for (int i = 7; i >= 0; --i, field >>= 8) bytes[i] = static_cast<unsigned char>(field);
  file.seekp(18);
  file.write(reinterpret_cast<const char*>(bytes), 8);
}

class HostileTree : public test::KelvoBatchTest {
 protected:
  // A served album of a WAV image of that name, under a sheet naming it as written.
  std::string GoodAlbum(const std::string& folder, const std::string& image, const std::string& asWritten,
                        uint32_t sectors) {
    music_.Write(folder + "/" + image, test::WavFile(test::PcmFormat{}, test::CdPcm(sectors, sectors)));
    std::string sheet = music_.Write(folder + "/album.cue", test::CdSheet(asWritten, {0, sectors / 2}));
    Serve(sheet);
    return sheet;
  }
  // A FLAC album that is never served.
  std::string FlacAlbum(const std::string& folder, const test::PcmFormat& format, uint32_t sectors) {
    std::string wav = test::WavFile(format, test::SynthesisePcm(format, sectors * 588));
    test::MakeFlac(music_, folder + "/" + folder + ".flac", wav);
    return music_.Write(folder + "/" + folder + ".cue", test::CdSheet(folder + ".flac", {0, sectors / 2}));
  }
};

TEST_F(HostileTree, EveryCaseAtOnceEndsByItselfAndLeavesNothing) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // a verifier left behind would become ours
  // Good albums in odd shapes.
  std::string sub = GoodAlbum("Sub", "sub/Album.wav", "sub/Album.wav", 610);
  std::string windows = GoodAlbum("Windows", "disc.wav", "C:\\Users\\me\\Music\\Album\\disc.wav", 620);
  std::string latin = GoodAlbum("Latin", "Caf\xe9.wav", "Caf\xe9.wav", 630);
  std::string newline = GoodAlbum("New\nLine", "a.wav", "a.wav", 640);
  // A killed run's leftovers beside an album: removed, and no album.
  std::string leftover = GoodAlbum("Leftover", "b.wav", "b.wav", 650);
  music_.Write("Leftover/KelvoTMP.cue", std::string(kTempCueMarker) + "\r\nFILE \"KelvoTMP.wav\" WAVE\r\n");
  music_.Write("Leftover/KelvoTMP.wav", "RIFF, cut short by a kill");
  // Bad images and sheets.
  std::string huge = FlacAlbum("Huge", test::PcmFormat{}, 300);
  SetStatedSamples(music_ / "Huge/Huge.flac", (uint64_t{1} << 36) - 1);
  std::string understated = FlacAlbum("Understated", test::PcmFormat{}, 600);
  SetStatedSamples(music_ / "Understated/Understated.flac", 300 * 588);
  test::PcmFormat deep;
  deep.bits = 24;
  std::string deep24 = FlacAlbum("Deep", deep, 300);
  music_.Write("Nul/Album.flac", "a user's file");
  music_.Write("Nul/~Album.flac", "another user's file");
  std::string nul = music_.Write("Nul/Nul.cue", std::string("FILE \"Album.flac\0x.flac\" WAVE\r\n", 30) +
                                                    "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
  music_.Write("EmptyLast/e.wav", test::WavFile(test::PcmFormat{}, test::CdPcm(300, 3)));
  std::string emptyLast = music_.Write("EmptyLast/e.cue", test::CdSheet("e.wav", {0, 300}));
  // Links that would lead out of the tree or round in circles.
  music_.MakeDir("Links");
  fs::create_directory_symlink("..", music_ / "Links/up");
  fs::create_directory_symlink(music_.Path(), music_ / "Links/root");
  fs::create_directory_symlink("/", music_ / "Links/slash");
  fs::create_directory_symlink(".", music_ / "Links/self");
  fs::create_symlink("loop2", music_ / "Links/loop1");
  fs::create_symlink("loop1", music_ / "Links/loop2");

  test::FolderSnapshot before = test::SnapshotOf(music_.Path());
  int pid = Start({"--jobs", "2", music_.Path()});
  bool ended = false;
  for (int i = 0; i < 3000 && !ended; ++i) {
    siginfo_t info{};
    ended = ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    if (!ended) ::usleep(10000);
  }
  if (!ended) ::kill(pid, SIGKILL);
  test::BatchRun run = Finish(pid);
  ASSERT_TRUE(ended) << "kelvo-batch did not end by itself\n" << run.out << run.err;

  EXPECT_EQ(run.status, 1) << run.err;
  const std::string accurate = "\tName -> OK\t.wav -> OK\tDone\tAll 2 tracks are accurate";
  struct Row {
    std::string line;
    std::string reason;  // on standard error, after "kelvo-batch: <sheet>: "
  } rows[] = {
      {sub + accurate, ""},
      {windows + accurate, ""},
      {latin + accurate, ""},
      {leftover + accurate, ""},
      // A name holding a line break stays on one line.
      {"\"" + music_ / "New\\nLine/album.cue\"" + accurate, ""},
      {huge + "\tName -> OK\tError!\t\t",
       "unpacking failed: The FLAC file holds 176400 samples but its header announces "
       "68719476735: " +
           music_ / "Huge/Huge.flac"},
      {understated + "\tName -> OK\tError!\t\t",
       "unpacking failed: The FLAC file holds 352800 samples but its header announces 176400: " +
           music_ / "Understated/Understated.flac"},
      {deep24 + "\tName -> OK\tError!\t\t",
       "Deep.flac is not CD audio: 24-bit, 2 channels, 44100 Hz (a CD image is 16-bit stereo at 44100 Hz)"},
      {nul + "\tError!\t\t\t", "a FILE line of the CUE sheet holds a control character"},
      {emptyLast + "\tName -> OK\t.wav -> OK\tDone\ttrack 2 of the CUE sheet is empty: its INDEX 01 lies at the "
                   "end of the audio (00:04:00)",
       "track 2 of the CUE sheet is empty"},
  };
  for (const Row& row : rows) {
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), row.line), run.lines.end()) << row.line << "\n" << run.out;
    if (row.reason.empty()) continue;
    std::string sheet = row.line.substr(0, row.line.find('\t'));
    EXPECT_NE(run.err.find("kelvo-batch: " + sheet + ": " + row.reason), std::string::npos) << sheet << "\n" << run.err;
  }
  // Nothing outside the tree, and no sheet twice through the links.
  EXPECT_EQ(run.lines.back(), "10 sheets: 5 accurate, 0 not accurate, 0 not in the database, 5 errors");

  // The good albums' reports are new and the leftovers gone; all else is as it was.
  test::FolderSnapshot after = test::SnapshotOf(music_.Path());
  for (const char* report :
       {"Sub/~Album.txt", "Windows/~disc.txt", "Latin/~Caf\xe9.txt", "New\nLine/~a.txt", "Leftover/~b.txt"}) {
    EXPECT_EQ(after.erase(report), 1u) << report;
  }
  after.erase("EmptyLast/~e.txt");
  for (const char* ours : {"Leftover/KelvoTMP.cue", "Leftover/KelvoTMP.wav"}) EXPECT_EQ(before.erase(ours), 1u);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_TRUE(Children().empty()) << "a process of the run lives on";
  for (const auto& entry : fs::directory_iterator(music_.Path())) {
    if (entry.symlink_status().type() != fs::file_type::directory) continue;
    FolderLock lock;
    EXPECT_NE(lock.TryLock(entry.path()), FolderLock::Result::kInUse) << entry.path();
  }
}

}  // namespace
}  // namespace kelvo
