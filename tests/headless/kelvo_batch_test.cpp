/*
 * Runs kelvo-batch end to end and checks its plain-text output and exit status. Each test builds
 * albums in the music folder, serves or withholds their database entries, runs the program, and
 * checks the tab-separated rows on standard output. It also checks the closing count line, the
 * report files, the log in the program folder, and that no KelvoTMP files remain. The cases cover
 * WAV and compressed images, per-track albums, an interrupt during unpacking, one shared report,
 * --quiet, bad arguments, a missing verifier, and --help and --version. The statuses checked are
 * 0, 1, 2 and 130.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

#include "headless/kelvo_batch_fixture.h"

namespace kelvo {
namespace {

using Lines = std::vector<std::string>;

class KelvoBatch : public test::KelvoBatchTest {};

TEST_F(KelvoBatch, WavAlbumsAgainstTheLoopbackDatabase) {
  std::string good = WavAlbum("Good", 800, 1, true);
  std::string unknown = WavAlbum("Unknown", 600, 2, false);
  std::string broken = music_.Write("Broken/broken.cue", "REM no FILE line\r\n");
  // The sheet names n.wav, but no such file is written.
  std::string noImage = music_.Write("NoImage/n.cue", "FILE \"n.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n");

  test::BatchRun run = Run({music_.Path()});
  EXPECT_EQ(run.status, 1) << run.err;
  // 5 lines: 2 error rows, 2 checked rows, and the count line.
  ASSERT_EQ(run.lines.size(), 5u) << run.out;
  // The sheets that cannot run come first, then each row as it ends.
  Lines head(run.lines.begin(), run.lines.begin() + 2);
  // The order within the error rows, and within the checked rows, is not fixed, so each group is
  // sorted before comparing.
  std::sort(head.begin(), head.end());
  // An error row has "Error!" followed by four empty tab-separated fields.
  EXPECT_EQ(head, (Lines{broken + "\tError!\t\t\t", noImage + "\tError!\t\t\t"}));
  Lines rows(run.lines.begin() + 2, run.lines.begin() + 4);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (Lines{good + "\tName -> OK\t.wav -> OK\tDone\tAll 2 tracks are accurate",
                         unknown + "\tName -> OK\t.wav -> OK\tDone\tThe disc is not in the database"}));
  EXPECT_EQ(run.lines.back(), "4 sheets: 1 accurate, 0 not accurate, 1 not in the database, 2 errors");

  std::string report = test::ReadFile(music_ / "Good/~Good.txt");
  // The report's first line, up to the first CRLF, is the full path of the image.
  EXPECT_EQ(report.substr(0, report.find("\r\n")), music_ / "Good/Good.wav");
  EXPECT_NE(report.find("Result ->> All 2 tracks are accurate\r\n"), std::string::npos) << report;
  EXPECT_TRUE(TemporaryFiles().empty());
  // The program's log is written in the program folder, not the music folder.
  EXPECT_NE(test::ReadFile(program_ / "KelvoTestGUILog.txt").find("MainProc -> All operations done"),
            std::string::npos);
}

TEST_F(KelvoBatch, EveryImageKindAndTwoBrokenAlbums) {
  using test::ImageKind;
  // All four are served as accurate. Each has a different length, from 300 to 330 sectors.
  Lines accurate = {ServedAlbum("Flac", ImageKind::kFlac, 300), ServedAlbum("Monkey", ImageKind::kApe, 310),
                    ServedAlbum("WavPack", ImageKind::kWavPackHybrid, 320), ServedAlbum("Plain", ImageKind::kWav, 330)};
  // Broken names two images. NoImage names an .ape file that is never written.
  std::string broken = music_.Write("Broken/Broken.cue", "FILE \"a.flac\" WAVE\r\nFILE \"b.flac\" WAVE\r\n");
  std::string noImage = music_.Write("NoImage/NoImage.cue", "FILE \"NoImage.ape\" WAVE\r\n  TRACK 01 AUDIO\r\n");

  test::BatchRun run = Run({music_.Path()});
  EXPECT_EQ(run.status, 1) << run.err;
  // 7 lines: 2 error rows, 4 checked rows, and the count line.
  ASSERT_EQ(run.lines.size(), 7u) << run.out;
  Lines head(run.lines.begin(), run.lines.begin() + 2);
  std::sort(head.begin(), head.end());
  EXPECT_EQ(head, (Lines{broken + "\tError!\t\t\t", noImage + "\tError!\t\t\t"}));
  Lines rows(run.lines.begin() + 2, run.lines.begin() + 6);
  std::sort(rows.begin(), rows.end());
  // Both lists are sorted. Each row begins with its sheet path, so rows[i] and accurate[i] name
  // the same album.
  std::sort(accurate.begin(), accurate.end());
  for (size_t i = 0; i < rows.size(); ++i) {
    // A compressed image shows its conversion to .wav in the third field, while a plain WAV shows
    // ".wav -> OK". The folder name picks which text is expected.
    std::string ext = accurate[i].find("Flac") != std::string::npos      ? "[.flac] -> [.wav]: OK"
                      : accurate[i].find("Monkey") != std::string::npos  ? "[.ape] -> [.wav]: OK"
                      : accurate[i].find("WavPack") != std::string::npos ? "[.wv] -> [.wav]: OK"
                                                                         : ".wav -> OK";
    EXPECT_EQ(rows[i], accurate[i] + "\tName -> OK\t" + ext + "\tDone\tAll 2 tracks are accurate");
  }
  EXPECT_EQ(run.lines.back(), "6 sheets: 4 accurate, 0 not accurate, 0 not in the database, 2 errors");
  EXPECT_NE(test::ReadFile(music_ / "Monkey/~Monkey.txt").find("Result ->> All 2 tracks are accurate"),
            std::string::npos);
  EXPECT_TRUE(TemporaryFiles().empty());
}

// Album kinds one after the other, each in a folder of its own: whatever
// the album before it was (one file per track, one image, a row that
// fails), each row gets its own verdict and leaves nothing behind, with one
// job and with two.
TEST_F(KelvoBatch, AlbumKindsInAnyOrder) {
  using test::ImageKind;
  using Kinds = std::vector<ImageKind>;
  // A three-track album with one file per track: FLAC, WAV, FLAC.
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
  // The seed grows across all cases, so every album gets a folder of its own. For example, the
  // first row uses seed 21, giving folder Kinds21 and 100 + 10 * 21 = 310 as its length argument.
  uint32_t seed = 20;
  for (const Case& c : cases) {
    std::vector<std::string> sheets;
    Lines expected;
    for (const Row& row : c.rows) {
      std::string folder = std::string("Kinds") + std::to_string(++seed);
      // A row with one kind is a single image. A row with more kinds gets one file per track.
      test::AlbumFiles files = row.tracks.size() == 1
                                   ? test::MakeAlbum(music_, folder, row.tracks[0], 100 + 10 * seed, seed)
                                   : test::MakeTrackAlbum(music_, folder, row.tracks, 100 + 10 * seed, seed);
      test::LoopbackServer::Reply reply;
      reply.body = files.entry.body;
      server_.Set("/accuraterip/" + files.entry.path, reply);
      sheets.push_back(files.sheet);
      // The image is removed after its entry is served, so the lookup is never reached and the row
      // ends in an error.
      if (row.imageMissing) ::unlink(files.image.c_str());
      expected.push_back(files.sheet + (row.imageMissing ? ": error" : ": accurate"));
    }
    std::sort(expected.begin(), expected.end());
    for (const char* jobs : {"1", "2"}) {
      SCOPED_TRACE(std::string(c.what) + ", --jobs " + jobs);
      std::vector<std::string> args = {"--jobs", jobs, "--json", "--quiet"};
      args.insert(args.end(), sheets.begin(), sheets.end());
      test::BatchRun run = Run(args);
      // Only the three-row case has a missing image, so it alone exits with 1.
      EXPECT_EQ(run.status, c.rows.size() == 3 ? 1 : 0) << run.err;
      Lines ends;
      for (const auto& line : run.lines) {
        // The values are pulled out by string search. 9 is the length of "sheet":" and 10 is the
        // length of "result":". Each value runs to the next quote. Lines without both keys, such
        // as the summary, are skipped.
        size_t sheet = line.find("\"sheet\":\"");
        size_t result = line.find("\"result\":\"");
        if (sheet == std::string::npos || result == std::string::npos) continue;
        std::string name = line.substr(sheet + 9, line.find('"', sheet + 9) - sheet - 9);
        ends.push_back(name + ": " + line.substr(result + 10, line.find('"', result + 10) - result - 10));
      }
      std::sort(ends.begin(), ends.end());
      EXPECT_EQ(ends, expected) << run.out;
      // The KelvoTMP check runs after every run, for both job counts.
      EXPECT_EQ(TemporaryFiles(), Lines{});
    }
  }
}

TEST_F(KelvoBatch, InterruptDuringUnpackingStopsCleanly) {
  // 30000 sectors gives an unpacking long enough for the poll below to see it.
  std::string sheet = ServedAlbum("Long", test::ImageKind::kFlac, 30000);
  int pid = Start({sheet});
  bool unpacking = false;
  // The poll runs up to 4000 times, 2 ms apart, waiting for the temporary WAV to appear.
  for (int i = 0; i < 4000 && !unpacking; ++i) {
    unpacking = std::ifstream(music_ / "Long/KelvoTMP.wav").good();
    if (!unpacking) ::usleep(2000);
  }
  ASSERT_TRUE(unpacking) << "the unpacking never began";
  ::kill(pid, SIGINT);
  test::BatchRun run = Finish(pid);
  // 130 is 128 plus SIGINT's number, 2.
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_TRUE(TemporaryFiles().empty());
  // The interrupted row shows Stop in two of its fields.
  EXPECT_NE(run.out.find("\tStop\tStop\t"), std::string::npos) << run.out;
  EXPECT_NE(test::ReadFile(program_ / "KelvoTestGUILog.txt").find("MainProc -> canceled by user"), std::string::npos);
}

TEST_F(KelvoBatch, AllAccurateIntoOneReportFile) {
  std::string a = WavAlbum("A", 500, 3, true);
  std::string b = WavAlbum("B", 700, 4, true);
  // With --report-dir, all albums go into one KelvoTestLog.txt in that folder instead of a report
  // beside each album.
  test::BatchRun run = Run({"--report-dir", outputs_.Path(), a, b});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string report = test::ReadFile(outputs_ / "KelvoTestLog.txt");
  // A's entry starts at offset 0: a blank line, then "->> " and the image path. B's entry follows
  // later.
  EXPECT_EQ(report.find("\r\n\r\n->> " + music_ / "A/A.wav" + "\r\n"), 0u) << report;
  EXPECT_NE(report.find("\r\n\r\n->> " + music_ / "B/B.wav" + "\r\n"), std::string::npos) << report;
  EXPECT_FALSE(std::ifstream(music_ / "A/~A.txt").good());
}

TEST_F(KelvoBatch, QuietPrintsNothing) {
  std::string a = WavAlbum("A", 500, 3, true);
  test::BatchRun run = Run({"--quiet", a});
  EXPECT_EQ(run.status, 0) << run.err;
  // --quiet with every album accurate leaves standard output empty, count line included.
  EXPECT_EQ(run.out, "");
}

TEST_F(KelvoBatch, NothingToCheck) {
  // A sheet with no FILE line, so it can never be checked.
  std::string broken = music_.Write("x/x.cue", "REM\r\n");
  struct Case {
    const char* what;
    Lines args;
    int status;
    std::optional<std::string> err;  // none: nothing on standard error
    std::string out;
  } cases[] = {
      {"an empty folder", {music_.MakeDir("empty")}, 2, "no CUE sheet found", ""},
      {"only broken sheets",
       {broken},
       2,
       "x.cue: the CUE sheet names no image",
       broken + "\tError!\t\t\t\n1 sheet: 0 accurate, 0 not accurate, 0 not in the database, 1 error\n"},
      {"not a sheet", {music_.Write("x/notes.txt", "")}, 2, "neither a CUE sheet nor a folder", ""},
      {"an unknown option", {"--frobnicate"}, 2, "unknown option --frobnicate", ""},
      {"no path", {}, 2, "no CUE sheet or folder given", ""},
      {"a missing report folder",
       {"--report-dir", music_ / "nowhere", music_.Path()},
       2,
       "report folder does not exist",
       ""},
      {"--csv without --summary", {"--csv", music_ / "a.csv", music_.Path()}, 2, "--csv goes with --summary", ""},
      {"days that are no number", {"--older-than", "soon", music_.Path()}, 2, "--older-than needs a number", ""},
      {"a summary of what is new", {"--summary", "--new-only"}, 2, "--summary checks nothing", ""},
      {"a summary of a sheet", {"--summary", broken}, 2, "not a folder: " + broken, ""},
  };
  // Each case is a separate run in the same folders. The error text is matched as a substring.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::BatchRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.err) {
      EXPECT_NE(run.err.find(*c.err), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(KelvoBatch, MissingVerifierEndsAtStartUp) {
  // Only the installed copy is removed. WavAlbum below still serves its entry through the build
  // folder's arcue.
  std::remove((program_ / "arcue").c_str());
  test::BatchRun run = Run({WavAlbum("A", 500, 3, true)});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("kelvo-batch: File not found"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST_F(KelvoBatch, HelpAndVersion) {
  test::BatchRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 checks that the usage text begins the output.
  EXPECT_EQ(help.out.rfind("Usage: kelvo-batch", 0), 0u);
  test::BatchRun version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kelvo-batch 1.0.1\n");
}

}  // namespace
}  // namespace kelvo
