// Whole batches through the real decoders and the real verifier, against a
// database served on loopback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "batch/batch_fixture.h"
#include "support/album_fixture.h"
#include "support/loopback_server.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using test::ImageKind;

// Copies the built verifier over the fixture's script and points it, through environment
// variables, at the loopback server and a private cache.
class EndToEnd : public test::BatchTest {
 protected:
  EndToEnd() {
    fs::copy_file(test::BuiltArcue(), program_ / "arcue", fs::copy_options::overwrite_existing);
    ::setenv("KELVO_AR_URL", (server_.Url() + "/accuraterip").c_str(), 1);
    ::setenv("KELVO_AR_CACHE", cache_.Path().c_str(), 1);
    ::setenv("KELVO_AR_TIMEOUT_MS", "3000", 1);
    ::setenv("KELVO_CTDB", "0", 1);  // the database on loopback is AccurateRip's only
  }
  // Unsets the variables so later tests in the process do not see them.
  ~EndToEnd() override {
    for (auto name : {"KELVO_AR_URL", "KELVO_AR_CACHE", "KELVO_AR_TIMEOUT_MS", "KELVO_CTDB"}) ::unsetenv(name);
  }

  // An album served by the database; its files are remembered to check
  // that the batch left them alone.
  test::AlbumFiles Served(const std::string& folder, ImageKind kind, uint32_t sectors) {
    test::AlbumFiles album = test::MakeAlbum(music_, folder, kind, sectors, sectors);
    test::LoopbackServer::Reply reply;
    reply.body = album.entry.body;
    // The server answers at the entry's path with the entry's body, so the verifier finds this
    // disc.
    server_.Set("/accuraterip/" + album.entry.path, reply);
    Remember(album.sheet);
    Remember(album.image);
    // A hybrid image also has its correction file, the image name plus 'c', which must stay
    // untouched as well.
    if (kind == ImageKind::kWavPackHybrid) Remember(album.image + "c");
    return album;
  }
  void Remember(const std::string& path) { kept_[path] = test::ReadFile(path); }

  // Any file under the music folder whose name begins with KelvoTMP counts as a leftover.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(music_.Path())) {
      if (entry.path().filename().string().rfind("KelvoTMP", 0) == 0) found.push_back(entry.path());
    }
    return found;
  }

  test::TempDir cache_;
  test::LoopbackServer server_;
  std::map<std::string, std::string> kept_;
};

// The stage lines of the process log, without the stamps' times.
Lines Stages(const Lines& log) {
  Lines stages;
  for (const auto& line : log) {
    if (line.rfind("[T]", 0) == 0 || line.rfind("File: ", 0) == 0) stages.push_back(line);
  }
  return stages;
}

TEST_F(EndToEnd, EveryImageKindChecksAccurate) {
  struct Row {
    test::AlbumFiles album;
    const char* unpacking;
  };
  // Each album has its own sector count, so no two rows share a disc.
  std::vector<Row> rows = {
      {Served("Flac", ImageKind::kFlac, 400), "[.flac] -> [.wav]: OK"},
      {Served("WavPack", ImageKind::kWavPack, 410), "[.wv] -> [.wav]: OK"},
      {Served("Hybrid", ImageKind::kWavPackHybrid, 420), "[.wv] -> [.wav]: OK"},
      {Served("Monkey", ImageKind::kApe, 430), "[.ape] -> [.wav]: OK"},
      {Served("Plain", ImageKind::kWav, 440), ".wav -> OK"},
  };
  // Two albums lose a file between adding and their turn: the image, and
  // the sheet itself.
  test::AlbumFiles imageGone = Served("ImageGone", ImageKind::kApe, 445);
  test::AlbumFiles vanishing = Served("Vanishing", ImageKind::kFlac, 450);
  for (const auto& row : rows) Add(row.album.sheet);
  Add(imageGone.sheet);
  Add(vanishing.sheet);
  // Deleted files are removed from kept_ so the final comparison does not try to read them.
  for (const std::string& gone : {imageGone.image, vanishing.sheet}) {
    ::unlink(gone.c_str());
    kept_.erase(gone);
  }
  std::string noImage = imageGone.sheet;
  window_.btCheckClick();

  for (size_t i = 0; i < rows.size(); ++i) {
    int row = static_cast<int>(i) + 1;
    SCOPED_TRACE(rows[i].album.image);
    EXPECT_EQ(Cell(kColImage, row), "Name -> OK");
    EXPECT_EQ(Cell(kColUnpack, row), rows[i].unpacking);
    EXPECT_EQ(Color(kColUnpack, row), CellColor::kAqua);
    EXPECT_EQ(Cell(kColTest, row), "Done");
    EXPECT_EQ(Color(kColTest, row), CellColor::kAqua);
    const std::string& report = Cell(kColLog, row);
    EXPECT_EQ(report.substr(0, report.find("\r\n")), rows[i].album.image);
    EXPECT_NE(report.find("\r\nResult ->> All 2 tracks are accurate\r\n"), std::string::npos) << report;
    // The report sits next to the image and is named '~' plus the image's stem plus .txt.
    std::string reportFile = fs::path(rows[i].album.image).replace_extension(".txt").string();
    reportFile.insert(reportFile.rfind('/') + 1, "~");
    EXPECT_EQ(test::ReadFile(reportFile), report);
  }
  EXPECT_EQ(Cell(kColImage, 6), "Error!");
  EXPECT_EQ(Cell(kColImage, 7), "Error!");
  EXPECT_EQ(Color(kColImage, 7), CellColor::kYellow);
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 0");
  // Done counts all seven rows, the two failed ones included.
  EXPECT_EQ(window_.SBGrid.PanelText(1), "Done: 7");
  EXPECT_EQ(window_.PB.Position(), 100);
  EXPECT_TRUE(Leftovers().empty());
  // Every remembered sheet and image, and each hybrid's correction file, is byte for byte as it
  // was.
  for (const auto& [path, bytes] : kept_) EXPECT_EQ(test::ReadFile(path), bytes) << path;

  Lines stages = Stages(LogLines());
  Lines packed = {"[T] Unpacker -> begin unpacking", "[T] Unpacker -> unpacking done", "[T] KelvoTest -> run arcue",
                  "[T] RunConsole -> run arcue", "[T] RunConsole -> arcue / done"};
  Lines expected = {"[T]  Start operation"};
  for (const auto& row : rows) {
    expected.push_back("File: " + row.album.sheet);
    bool wav = std::string(row.unpacking) == ".wav -> OK";
    // A WAV row skips the two unpacker lines and starts at the verifier's lines.
    expected.insert(expected.end(), packed.begin() + (wav ? 2 : 0), packed.end());
  }
  expected.push_back("File: " + noImage);
  expected.push_back("[T] Unpacker -> error unpacking. File not found:");
  expected.push_back("File: " + vanishing.sheet);
  expected.push_back("[T] MainProc -> CUE-file not found:");
  expected.push_back("[T]MainProc -> All operations done");
  EXPECT_EQ(stages, expected);
}

TEST_F(EndToEnd, OneReportFileOverThreeRowsAndASecondBatchReplacesIt) {
  settings_.rgPlaceLog.SetItemIndex(1);
  settings_.LogDirName.SetText(music_.MakeDir("reports"));
  for (auto [name, kind, sectors] :
       {std::tuple{"One", ImageKind::kFlac, 300}, {"Two", ImageKind::kApe, 310}, {"Three", ImageKind::kWav, 320}}) {
    Add(Served(name, kind, sectors).sheet);
  }
  window_.btCheckClick();
  std::string expected;
  for (int row = 1; row <= 3; ++row) expected += "\r\n\r\n->> " + Cell(kColLog, row);
  std::string report = test::ReadFile(music_ / "reports/KelvoTestLog.txt");
  EXPECT_EQ(report, expected);
  // The single report file has no tabs: every tab from the verifier has become ' ->> '.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\t'), 0);
  EXPECT_NE(report.find(" ->> "), std::string::npos);

  window_.SG.WriteCheckBox(kColCheck, 2, true);
  window_.SelectedCount = 1;
  window_.btCheckClick();
  EXPECT_EQ(test::ReadFile(music_ / "reports/KelvoTestLog.txt"), "\r\n\r\n->> " + Cell(kColLog, 2));
  EXPECT_TRUE(Leftovers().empty());
}

// Albums kept as one file per track, in every kind and mixed: each packed
// track is unpacked into its own temporary WAV file, the disc is checked as
// one, the report is named after the sheet, and nothing is left behind.
TEST_F(EndToEnd, OneFilePerTrackAlbumsCheckAccurate) {
  struct Album {
    const char* folder;
    std::vector<ImageKind> tracks;
    const char* unpacking;
  } albums[] = {
      {"Flacs", {ImageKind::kFlac, ImageKind::kFlac, ImageKind::kFlac}, "[.flac] -> [.wav]: OK"},
      {"WavPacks", {ImageKind::kWavPack, ImageKind::kWavPackHybrid}, "[.wv] -> [.wav]: OK"},
      {"Monkeys", {ImageKind::kApe, ImageKind::kApe}, "[.ape] -> [.wav]: OK"},
      {"Wavs", {ImageKind::kWav, ImageKind::kWav}, ".wav -> OK"},
      {"Mixed", {ImageKind::kWav, ImageKind::kFlac, ImageKind::kApe, ImageKind::kWavPack}, "[.wv] -> [.wav]: OK"},
  };
  uint32_t seed = 1;
  std::vector<std::string> sheets;
  for (const Album& album : albums) {
    // Track lengths of their own: one layout, one disc in the database.
    test::AlbumFiles files = test::MakeTrackAlbum(music_, album.folder, album.tracks, 110 + 10 * seed, seed);
    ++seed;
    test::LoopbackServer::Reply reply;
    reply.body = files.entry.body;
    server_.Set("/accuraterip/" + files.entry.path, reply);
    // Every file in the album folder is remembered, so any change to a track file is caught.
    for (const auto& entry : fs::directory_iterator(music_ / album.folder)) Remember(entry.path());
    Add(files.sheet);
    sheets.push_back(files.sheet);
  }
  std::vector<int> percents;
  // Records each unpack progress percent in order of arrival.
  window_.onUnpackProgress = [&](int, int percent) { percents.push_back(percent); };
  window_.btCheckClick();

  for (size_t i = 0; i < std::size(albums); ++i) {
    int row = static_cast<int>(i) + 1;
    SCOPED_TRACE(albums[i].folder);
    EXPECT_EQ(Cell(kColImage, row), "Name -> OK");
    EXPECT_EQ(Cell(kColUnpack, row), albums[i].unpacking);
    EXPECT_EQ(Cell(kColTest, row), "Done");
    const std::string& report = Cell(kColLog, row);
    // For an album with one file per track, the report's first line is the sheet's path, not an
    // image's.
    EXPECT_EQ(report.substr(0, report.find("\r\n")), sheets[i]);
    std::string verdict = "\r\nResult ->> All " + std::to_string(albums[i].tracks.size()) + " tracks are accurate\r\n";
    EXPECT_NE(report.find(verdict), std::string::npos) << report;
    // The report is named after the sheet: <folder>/~<folder>.txt.
    EXPECT_EQ(test::ReadFile(music_ / (std::string(albums[i].folder) + "/~" + albums[i].folder + ".txt")), report);
  }
  // The progress runs over all of a row's images: it never falls back
  // within a row from one image to the next.
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.begin() + 3)) << ::testing::PrintToString(percents);
  EXPECT_TRUE(Leftovers().empty());
  for (const auto& [path, bytes] : kept_) EXPECT_EQ(test::ReadFile(path), bytes) << path;
}

// Album kinds one after the other in one batch: whatever the album before
// it was (one file per track, one image, a row that fails), each row gets
// its own verdict and leaves nothing behind.
TEST_F(EndToEnd, AlbumKindsInAnyOrder) {
  using Kinds = std::vector<ImageKind>;
  const Kinds perTrack = {ImageKind::kFlac, ImageKind::kWav, ImageKind::kFlac};
  struct Row {
    Kinds tracks;  // one kind: a single image of that kind
    bool imageMissing = false;
  };
  struct Case {
    const char* what;
    std::vector<Row> rows;
  } cases[] = {
      {"per-track then single", {{perTrack}, {{ImageKind::kFlac}}}},
      {"per-track then per-track", {{perTrack}, {{ImageKind::kApe, ImageKind::kWavPack}}}},
      {"single then per-track", {{{ImageKind::kWavPack}}, {perTrack}}},
      {"per-track then a WAV album", {{perTrack}, {{ImageKind::kWav}}}},
      {"per-track, a missing image, single", {{perTrack}, {{ImageKind::kFlac}, true}, {{ImageKind::kApe}}}},
  };
  // Seeds start at 20 so these discs differ from the ones made by other tests.
  uint32_t seed = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_.ResetGrid();
    std::vector<RowEnd> expected;
    for (const Row& row : c.rows) {
      std::string folder = "Kinds" + std::to_string(++seed);
      // A row with one kind becomes a single-image album; a row with several kinds becomes one
      // file per track.
      test::AlbumFiles files = row.tracks.size() == 1
                                   ? test::MakeAlbum(music_, folder, row.tracks[0], 100 + 10 * seed, seed)
                                   : test::MakeTrackAlbum(music_, folder, row.tracks, 100 + 10 * seed, seed);
      test::LoopbackServer::Reply reply;
      reply.body = files.entry.body;
      server_.Set("/accuraterip/" + files.entry.path, reply);
      Add(files.sheet);
      // The image is deleted after the row is added, so that row must end in kError.
      if (row.imageMissing) ::unlink(files.image.c_str());
      expected.push_back(row.imageMissing ? RowEnd::kError : RowEnd::kAccurate);
    }
    std::vector<RowEnd> ends;
    // onRowFinished is called once per row with its RowResult, in row order.
    window_.onRowFinished = [&](const RowResult& r) { ends.push_back(r.end); };
    window_.btCheckClick();
    EXPECT_EQ(ends, expected);
    EXPECT_FALSE(window_.BatchRunning);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

// Without its correction file a hybrid WavPack image decodes lossy and can
// never match: the report and the process log say why.
TEST_F(EndToEnd, HybridWavPackWithoutItsCorrectionFileSaysSo) {
  test::AlbumFiles album = Served("Hybrid", ImageKind::kWavPackHybrid, 420);
  // The correction file is deleted and forgotten, so the lossy decode is what gets checked.
  fs::remove(album.image + "c");
  kept_.erase(album.image + "c");
  Add(album.sheet);
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColTest, 1), "Done");
  std::string note =
      "the hybrid WavPack image Hybrid.wv was unpacked without its correction file Hybrid.wvc: "
      "its audio is lossy and cannot match";
  const std::string& report = Cell(kColLog, 1);
  // The verdict line is followed by a Note line that carries the reason.
  EXPECT_NE(report.find("\r\nResult ->> 2 of 2 tracks are NOT accurate\r\nNote ->> " + note + "\r\n"),
            std::string::npos)
      << report;
  Lines log = LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "[T] Unpacker -> " + note), log.end());
}

// Each row ends with one value that tells how it ended, what the verifier
// found, the report written and why a row failed.
TEST_F(EndToEnd, EveryRowEndsWithItsTypedResult) {
  test::AlbumFiles accurate = Served("Accurate", ImageKind::kFlac, 400);
  // This album is never given to the server, so its row ends as kNotInDatabase.
  test::AlbumFiles unknown = test::MakeAlbum(music_, "Unknown", ImageKind::kWav, 410, 410);
  std::string notCd =
      music_.Write("NotCd/NotCd.cue", "FILE \"NotCd.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
  // NotCd's WAV holds only these bytes, and its row must fail with a reason that mentions WAV.
  music_.Write("NotCd/NotCd.wav", "RIFF\x24\0\0\0WAVEfmt ");
  test::AlbumFiles gone = Served("Gone", ImageKind::kApe, 420);
  for (const std::string& sheet : {accurate.sheet, unknown.sheet, notCd, gone.sheet}) Add(sheet);
  ::unlink(gone.image.c_str());
  std::vector<RowResult> results;
  window_.onRowFinished = [&](const RowResult& r) { results.push_back(r); };
  window_.btCheckClick();

  ASSERT_EQ(results.size(), 4u);
  const RowResult& good = results[0];
  EXPECT_EQ(good.end, RowEnd::kAccurate);
  EXPECT_EQ(good.sheet, accurate.sheet);
  EXPECT_EQ(good.images, Lines{"Accurate.flac"});
  EXPECT_EQ(good.verdict.text, "All 2 tracks are accurate");
  ASSERT_EQ(good.verdict.tracks.size(), 2u);
  for (const TrackVerdict& track : good.verdict.tracks) {
    EXPECT_EQ(track.status, TrackStatus::kAccurate);
    EXPECT_EQ(track.confidence, 7u);
    EXPECT_EQ(track.offset, 0);
  }
  EXPECT_EQ(good.reportFile, music_ / "Accurate/~Accurate.txt");
  EXPECT_EQ(good.reason, "");

  EXPECT_EQ(results[1].end, RowEnd::kNotInDatabase);
  EXPECT_EQ(results[1].verdict.text, "The disc is not in the database");
  EXPECT_EQ(results[2].end, RowEnd::kError);
  EXPECT_NE(results[2].reason.find("WAV"), std::string::npos) << results[2].reason;
  EXPECT_EQ(results[3].end, RowEnd::kError);
  EXPECT_EQ(results[3].reason, "image not found");
  // An image that is not found ends its row with no report file.
  EXPECT_EQ(results[3].reportFile, "");
}

TEST_F(EndToEnd, StopWhileARealImageUnpacks) {
  // 20000 sectors keeps the FLAC unpack running long enough for Stop to arrive in the middle of
  // it.
  Add(Served("Long", ImageKind::kFlac, 20000).sheet);
  Add(Served("Next", ImageKind::kWav, 300).sheet);
  loop_.SetHook([&] {
    // Stop is pressed once the Unpack cell shows the FLAC unpack in progress.
    if (Cell(kColUnpack, 1).rfind("[.flac] -> [.wav]: ", 0) == 0 && !window_.StopPressed) window_.btStopClick();
  });
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColUnpack, 1), "Stop");
  EXPECT_EQ(Cell(kColTest, 1), "Stop");
  EXPECT_EQ(Cell(kColUnpack, 2), "");
  // Stopping during an unpack still removes the temporary files.
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(LogLines().back(), "[T] MainProc -> canceled by user");
}

}  // namespace
}  // namespace kelvo
