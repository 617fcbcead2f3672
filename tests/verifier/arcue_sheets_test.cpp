// The arcue program on real-world sheets: written on Windows, with a data
// track and the rip log beside them, with a track of digital silence. The
// database runs on loopback; the ids it is asked for are worked out here by
// hand from the published formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "disc_fixture.h"
#include "hex.h"
#include "json_report.h"
#include "report_fields.h"
#include "run_arcue.h"
#include "support/folder_snapshot.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "text_fixture.h"

namespace kelvo::arcue {
namespace {

using test::Disc;
using test::DiscShape;
using test::Fields;
using test::LineStarting;
using test::RunArcue;
using test::RunResult;

// The field after the track number's: the track's result.
std::string TrackResult(const std::string& out, const char* number) { return Fields(LineStarting(out, number)).back(); }

std::string DatabasePath(uint32_t id1, const std::string& file) {
  std::string hex = Hex8(id1);
  return std::string{hex[7], '/', hex[6], '/', hex[5], '/'} + file;
}

// "mm:ss:ff" of a number of sectors.
std::string Msf(uint32_t sectors) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 75 / 60, sectors / 75 % 60, sectors % 75);
  return text;
}

class ArcueSheets : public ::testing::Test {
 protected:
  std::map<std::string, std::string> Online() const {
    return {{"KELVO_AR_URL", server_.Url() + "/ar"}, {"KELVO_AR_CACHE", dir_ / "cache"}};
  }
  void Serve(const std::string& path, const std::string& body) { server_.Set("/ar/" + path, {200, body, "", false}); }
  // v2 of each track of the disc, in order.
  static std::vector<uint32_t> V2(const Disc& disc) {
    std::vector<uint32_t> v2;
    for (const TrackSums& s : disc.Expected()) v2.push_back(s.v2);
    return v2;
  }

  kelvo::test::TempDir dir_;
  kelvo::test::LoopbackServer server_;
};

// One image, named on disk in UTF-8, and sheets in every encoding a Windows
// program writes naming it with '\' and in another letter case.
TEST_F(ArcueSheets, SheetsWrittenOnWindows) {
  Disc disc(dir_.MakeDir("album"), DiscShape{{400, 500}, 0, 0, 0}, 31);
  Serve(disc.Id().Path(), disc.Response(true, 4));
  dir_.MakeDir("album/CD1");
  std::filesystem::rename(dir_ / "album/KelvoTMP.wav", dir_ / "album/CD1/Kelvo Quartet - Täst.wav");
  const std::string sheet = kelvo::test::ReadFile(disc.Sheet());
  const std::string rest = sheet.substr(sheet.find("WAVE\r\n") + 6);  // the lines after FILE
  struct Case {
    const char* sheet;
    std::string bytes;
  } cases[] = {
      {"utf8-bom.cue",
       "\xEF\xBB\xBF"
       "FILE \"CD1\\Kelvo Quartet - Täst.wav\" WAVE\r\n" +
           rest},
      {"utf16le.cue", test::Utf16("FILE \"cd1\\KELVO QUARTET - TÄST.WAV\" WAVE\r\n" + rest)},
      {"utf16be.cue", test::Utf16("FILE \"CD1\\Kelvo Quartet - Täst.wav\" WAVE\n" + rest, true)},
      {"cp1252.cue", "FILE \"CD1\\Kelvo Quartet - T\xE4st.wav\" WAVE\r" + rest},
      // The path on the ripping machine; the image lies beside the sheet.
      {"CD1/absolute.cue", "FILE \"C:\\Users\\Kelvo\\Music\\Album\\Kelvo Quartet - Täst.wav\" WAVE\r\n" + rest},
  };
  for (const Case& c : cases) dir_.Write(std::string("album/") + c.sheet, c.bytes);
  const kelvo::test::FolderSnapshot before = kelvo::test::SnapshotOf(dir_ / "album");
  for (const Case& c : cases) {
    RunResult run = RunArcue({dir_ / (std::string("album/") + c.sheet)}, Online());
    EXPECT_EQ(run.exitCode, 0) << c.sheet << "\n" << run.out;
    EXPECT_EQ(LineStarting(run.out, "Result"), "Result\tAll 2 tracks are accurate") << c.sheet;
  }
  EXPECT_EQ(kelvo::test::SnapshotOf(dir_ / "album"), before);
}

// An enhanced CD: three audio tracks in the image, the data track in a
// second session, listed in the sheet without an index, and the ripper's log
// (UTF-16 LE) beside it under another name than the sheet's.
TEST_F(ArcueSheets, EnhancedCdIsCheckedWithItsLogAndNotWithout) {
  std::string folder = dir_.MakeDir("enhanced");
  Disc disc(folder, DiscShape{{500, 460, 700}, 0, 0, 0}, 32);
  dir_.Write("enhanced/KelvoTMP.cue", kelvo::test::ReadFile(disc.Sheet()) + "  TRACK 04 MODE1/2352\r\n");
  // Audio 0..1659; the data track from 1660 + 11400 = 13060 to 16059.
  const std::string log = test::Utf16(test::LogText({{1, 0, 499}, {2, 500, 959}, {3, 960, 1659}, {4, 13060, 16059}}));
  dir_.Write("enhanced/Kelvo Quartet - Test Pressing.log", log);
  // id1 = 0 + 500 + 960 + 16060 = 17520 (0x4470)
  // id2 = 1*1 + 500*2 + 960*3 + 16060*(3+1) = 1 + 1000 + 2880 + 64240 = 68121 (0x10a19)
  // cddb: seconds (start + 150) / 75 of all four tracks: 2, 8, 14, 176; digit
  //   sums 2 + 8 + 5 + 14 = 29 (0x1d); length (16060 + 150) / 75 - 2 = 214
  //   (0xd6); 4 tracks: 0x1d00d604
  const std::string file = "dBAR-003-00004470-00010a19-1d00d604.bin";
  Serve(DatabasePath(0x4470, file), test::RecordBytes(test::MakeRecord(0x4470, 0x10a19, 0x1d00d604, V2(disc), 6)));

  RunResult run = RunArcue({disc.Sheet()}, Online());
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(Fields(LineStarting(run.out, "Disc")),
            (std::vector<std::string>{"Disc", "3 audio tracks, 1 data track", "lead-out 16060", "id1 00004470",
                                      "id2 00010a19", "cddb 1d00d604",
                                      "table of contents from Kelvo Quartet - Test Pressing.log"}))
      << run.out;
  EXPECT_EQ(TrackResult(run.out, "03"), "accurate (v2, confidence 6 of 6)");
  EXPECT_EQ(TrackResult(run.out, "04"), "data track");
  EXPECT_EQ(LineStarting(run.out, "Result"), "Result\tAll 3 tracks are accurate");
  RunResult json = RunArcue({"--json", disc.Sheet()}, Online());
  test::Json doc = test::ParseReport(json.out);
  EXPECT_EQ(doc["database_file"], file) << json.out;
  EXPECT_EQ(doc["toc_source"], "log") << json.out;
  EXPECT_EQ(doc["toc_log"], "Kelvo Quartet - Test Pressing.log") << json.out;

  // Without the log the disc's ids cannot be known: not checked.
  std::filesystem::remove(dir_ / "enhanced/Kelvo Quartet - Test Pressing.log");
  run = RunArcue({disc.Sheet()}, Online());
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_EQ(LineStarting(run.out, "Result"),
            "Result\tNot checked: the disc has a data track (track 4); its identifiers need the disc's table of "
            "contents from a rip log, and no rip log beside the sheet fits it");
  EXPECT_EQ(Fields(LineStarting(run.out, "Disc")).size(), 3u) << run.out;  // no ids
}

// The same enhanced CD ripped on Linux with whipper: an audio-only sheet and
// whipper's YAML log, whose TOC shows the data track in a second session.
TEST_F(ArcueSheets, EnhancedCdRippedWithWhipper) {
  std::string folder = dir_.MakeDir("whipper");
  Disc disc(folder, DiscShape{{500, 460, 700}, 0, 0, 0}, 32);
  dir_.Write("whipper/Kelvo Quartet - Test Pressing.log",
             test::WhipperLogText({{1, 0, 499}, {2, 500, 959}, {3, 960, 1659}, {4, 13060, 16059}}));
  // The ids worked out for this disc in EnhancedCdIsCheckedWithItsLogAndNotWithout.
  Serve(DatabasePath(0x4470, "dBAR-003-00004470-00010a19-1d00d604.bin"),
        test::RecordBytes(test::MakeRecord(0x4470, 0x10a19, 0x1d00d604, V2(disc), 6)));
  const kelvo::test::FolderSnapshot before = kelvo::test::SnapshotOf(folder);

  RunResult run = RunArcue({disc.Sheet()}, Online());
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(Fields(LineStarting(run.out, "Disc")),
            (std::vector<std::string>{"Disc", "3 audio tracks", "lead-out 16060", "id1 00004470", "id2 00010a19",
                                      "cddb 1d00d604", "table of contents from Kelvo Quartet - Test Pressing.log"}))
      << run.out;
  EXPECT_EQ(LineStarting(run.out, "Result"), "Result\tAll 3 tracks are accurate");
  EXPECT_EQ(kelvo::test::SnapshotOf(folder), before);
}

// A log whose table disagrees with the sheet is not used, and the report
// says which and why, whether the sheet lists the data track or not.
TEST_F(ArcueSheets, ALogThatDisagreesIsNamedWithItsReason) {
  const std::string log = "Kelvo Quartet - Test Pressing.log";
  const std::string reason = "track 03 has 699 sectors in the log, 700 in the sheet";
  struct Case {
    const char* folder;
    const char* dataTrack;  // the sheet's line for it
    const char* result;
  } cases[] = {
      {"listed", "  TRACK 04 MODE1/2352\r\n",
       "Not checked: the disc has a data track (track 4); its identifiers need the disc's table of contents from a "
       "rip log, and no rip log beside the sheet fits it"},
      {"left out", "", "The disc is not in the database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::string folder = dir_.MakeDir(c.folder);
    Disc disc(folder, DiscShape{{500, 460, 700}, 0, 0, 0}, 32);
    dir_.Write(std::string(c.folder) + "/KelvoTMP.cue", kelvo::test::ReadFile(disc.Sheet()) + c.dataTrack);
    dir_.Write(std::string(c.folder) + "/" + log,
               test::Utf16(test::LogText({{1, 0, 499}, {2, 500, 959}, {3, 960, 1658}, {4, 13060, 16059}})));
    const kelvo::test::FolderSnapshot before = kelvo::test::SnapshotOf(folder);

    RunResult run = RunArcue({disc.Sheet()}, Online());
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_EQ(LineStarting(run.out, "Note"), "Note\tthe rip log \"" + log + "\" was not used: " + reason) << run.out;
    EXPECT_EQ(LineStarting(run.out, "Result"), std::string("Result\t") + c.result);
    RunResult json = RunArcue({"--json", disc.Sheet()}, Online());
    test::Json doc = test::ParseReport(json.out);
    EXPECT_EQ(doc["logs_not_used"], test::Json::parse(R"([{"file": ")" + log + R"(", "reason": ")" + reason + R"("}])"))
        << json.out;
    EXPECT_EQ(doc["notes"], test::Json({"the rip log \"" + log + "\" was not used: " + reason})) << json.out;
    EXPECT_EQ(kelvo::test::SnapshotOf(folder), before);
  }
}

// A mixed-mode CD: the data track first (not in the image), then three audio
// tracks; the log is named like the sheet. The database lists the data
// track's entry first and none for the last audio track.
TEST_F(ArcueSheets, MixedModeCdLeavesTheLastAudioTrackWithoutAnEntry) {
  std::string folder = dir_.MakeDir("mixed");
  Disc disc(folder, DiscShape{{500, 460, 700}, 0, 0, 0}, 33);
  dir_.Write("mixed/KelvoTMP.cue",
             "FILE \"KelvoTMP.wav\" WAVE\r\n  TRACK 01 MODE1/2352\r\n"
             "  TRACK 02 AUDIO\r\n    INDEX 01 " +
                 Msf(0) +
                 "\r\n"
                 "  TRACK 03 AUDIO\r\n    INDEX 01 " +
                 Msf(500) +
                 "\r\n"
                 "  TRACK 04 AUDIO\r\n    INDEX 01 " +
                 Msf(960) + "\r\n");
  dir_.Write("mixed/KelvoTMP.log",
             test::LogText({{1, 0, 19999}, {2, 20000, 20499}, {3, 20500, 20959}, {4, 20960, 21659}}));
  // id1 = 20000 + 20500 + 20960 + 21660 = 83120 (0x144b0)
  // id2 = 20000*2 + 20500*3 + 20960*4 + 21660*(3+1) = 40000 + 61500 + 83840 + 86640 = 271980 (0x4266c)
  // cddb: seconds 2, 268, 275, 281; digit sums 2 + 16 + 14 + 11 = 43 (0x2b);
  //   length (21660 + 150) / 75 - 2 = 288 (0x120); 4 tracks: 0x2b012004
  const std::string file = "dBAR-003-000144b0-0004266c-2b012004.bin";
  // Entries: the data track (confidence 0), track 2 (a wrong checksum),
  // track 3 (its own); none for track 4. Track 3 is a middle track: its sums
  // are those of the fixture's second track.
  const uint32_t wrong = disc.Expected()[0].v2 ^ 1;
  Record record = test::MakeRecord(0x144b0, 0x4266c, 0x2b012004, {0, wrong, disc.Expected()[1].v2}, 5);
  record.tracks[0].confidence = 0;
  Serve(DatabasePath(0x144b0, file), test::RecordBytes(record));

  RunResult run = RunArcue({disc.Sheet()}, Online());
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_EQ(Fields(LineStarting(run.out, "Disc"))[6], "table of contents from KelvoTMP.log") << run.out;
  EXPECT_EQ(TrackResult(run.out, "01"), "data track");
  EXPECT_EQ(TrackResult(run.out, "02"), "NOT accurate (total confidence 5)");
  EXPECT_EQ(TrackResult(run.out, "03"), "accurate (v2, confidence 5 of 5)");
  EXPECT_EQ(TrackResult(run.out, "04"), "no entry");
  EXPECT_NE(run.out.find("Note\tthe database holds no entry for track 04"), std::string::npos) << run.out;
  EXPECT_EQ(LineStarting(run.out, "Result"), "Result\t1 of 2 tracks is NOT accurate (1 more track cannot be verified)");
}

// Digital silence checks the same on every rip: the track says it cannot be
// verified, even against an entry of 00000000, and the others decide.
TEST_F(ArcueSheets, SilentTrackCannotBeVerified) {
  struct Case {
    const char* folder;
    std::vector<uint32_t> tracks;
    size_t silent;  // 0-based
    int exitCode;
    const char* result;
  } cases[] = {
      {"one of three", {500, 460, 700}, 1, 0, "All 2 tracks are accurate (1 more track cannot be verified)"},
      {"the only track", {600}, 0, 2, "No track can be verified"},
  };
  uint32_t seed = 34;
  for (const Case& c : cases) {
    Disc disc(dir_.MakeDir(c.folder), DiscShape{c.tracks, 0, 0, 0}, seed++);
    std::vector<uint32_t> v2 = V2(disc);
    v2[c.silent] = 0;  // what the database holds for silence
    Serve(disc.Id().Path(), test::RecordBytes(test::MakeRecord(disc.Id().id1, disc.Id().id2, disc.Id().cddb, v2, 9)));
    uint32_t first = 0;
    for (size_t t = 0; t < c.silent; ++t) first += c.tracks[t];
    auto from = disc.Audio().begin() + static_cast<std::ptrdiff_t>(first) * test::kSector;
    std::fill(from, from + static_cast<std::ptrdiff_t>(c.tracks[c.silent]) * test::kSector, 0);
    disc.RewriteAudio();

    RunResult run = RunArcue({disc.Sheet()}, Online());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    std::string number = "0" + std::to_string(c.silent + 1);
    EXPECT_EQ(TrackResult(run.out, number.c_str()), "cannot be verified (digital silence)") << run.out;
    EXPECT_EQ(LineStarting(run.out, "Note"), "Note\ttrack " + number + " is digital silence: it cannot be verified");
    EXPECT_EQ(LineStarting(run.out, "Result"), std::string("Result\t") + c.result);
    RunResult json = RunArcue({"--json", disc.Sheet()}, Online());
    test::Json tracks = test::ParseReport(json.out)["tracks"];
    EXPECT_TRUE(std::any_of(tracks.begin(), tracks.end(), [](const test::Json& t) { return t["status"] == "silent"; }))
        << json.out;
  }
}

}  // namespace
}  // namespace kelvo::arcue
