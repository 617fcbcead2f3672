// kelvo-batch with its library of checks: every row recorded, --new-only
// leaving out what was checked and has not changed, audio that changed under
// the same size and time caught, --summary over the records, and a library
// that cannot be used costing the run nothing but its records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "headless/kelvo_batch_fixture.h"
#include "library/library_db.h"
#include "platform/text_lines.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Adds three helpers: Rows parses --json output, ChangeSecondTrack alters audio while keeping size
// and time, and Library gives the default library path.
class KelvoBatchLibrary : public test::KelvoBatchTest {
 protected:
  // The JSON rows by sheet, and the summary.
  static std::pair<std::map<std::string, Json>, Json> Rows(const test::BatchRun& run) {
    std::map<std::string, Json> rows;
    Json summary;
    // Every line must parse as JSON. The one with a "summary" key becomes the summary, and each
    // other line is keyed by its sheet. A later row for the same sheet replaces an earlier one.
    for (const auto& line : SplitLines(run.out)) {
      Json value = Json::parse(line);
      if (value.contains("summary")) {
        summary = value["summary"];
      } else {
        rows[value["sheet"]] = value;
      }
    }
    return {rows, summary};
  }

  // One byte of the album's second track changed, the image's size and
  // modification time kept.
  static void ChangeSecondTrack(const std::string& image) {
    struct stat before {};
    ASSERT_EQ(stat(image.c_str(), &before), 0);
    int fd = open(image.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    char byte = 0x55;
    // For an album like A, with 500 sectors, track 2 starts at sector 250, so the last 250 * 2352
    // = 588000 bytes are track 2. An offset 3001 bytes before the end therefore lies inside track
    // 2.
    ASSERT_EQ(pwrite(fd, &byte, 1, before.st_size - 3001), 1);
    close(fd);
    timespec times[2] = {before.st_atim, before.st_mtim};
    // The times are restored after the write, because the write itself changes the modification
    // time. Size and time then match what the library recorded.
    ASSERT_EQ(utimensat(AT_FDCWD, image.c_str(), times, 0), 0);
  }

  // No KELVO_LIBRARY_DB is set here, so the library is expected in the program folder.
  std::string Library() const { return program_ / "library.sqlite"; }
};

TEST_F(KelvoBatchLibrary, ThreeAlbumsCheckedThenNewOnlyChecksNone) {
  std::vector<std::string> sheets = {WavAlbum("A", 500, 1, true), WavAlbum("B", 520, 2, true),
                                     WavAlbum("C", 540, 3, true)};
  test::BatchRun first = Run({"--json", music_.Path()});
  ASSERT_EQ(first.status, 0) << first.err;
  // A first run that creates the library says nothing about it on standard error.
  EXPECT_EQ(first.err.find("library"), std::string::npos) << first.err;

  test::BatchRun again = Run({"--new-only", "--json", music_.Path()});
  EXPECT_EQ(again.status, 0) << again.err;
  auto [rows, summary] = Rows(again);
  ASSERT_EQ(rows.size(), 3u) << again.out;
  for (const std::string& sheet : sheets) {
    const Json& row = rows[sheet];
    EXPECT_EQ(row["result"], "skipped");
    EXPECT_EQ(row["lastResult"], "accurate");
    EXPECT_EQ(row["verdict"], "All 2 tracks are accurate");
    // Only the length is compared: a UTC timestamp to the second ending in Z. The actual time
    // varies from run to run.
    EXPECT_EQ(row["checked"].get<std::string>().size(), std::string("2026-12-14T04:37:12Z").size()) << row;
  }
  // Not counted as done.
  EXPECT_EQ(summary["done"], 0);
  EXPECT_EQ(summary["skipped"], 3);
  EXPECT_EQ(summary["accurate"], 0);
  // The human lines still go to standard error alongside --json.
  EXPECT_EQ(SplitLines(again.err).size(), 4u) << again.err;  // and the summary
  EXPECT_NE(again.err.find(sheets[0] + "\tskipped\tchecked "), std::string::npos) << again.err;

  // A new album and a touched image are checked; --older-than 0 checks all.
  std::string d = WavAlbum("D", 560, 4, true);
  // Moving B's modification time 10 seconds forward makes it differ from the record, so --new-only
  // checks B again.
  fs::last_write_time(music_ / "B/B.wav", fs::last_write_time(music_ / "B/B.wav") + std::chrono::seconds(10));
  test::BatchRun newOnes = Run({"--new-only", music_.Path()});
  EXPECT_EQ(newOnes.status, 0) << newOnes.err;
  // D is new and B was touched, so both are checked and accurate. A and C are skipped.
  EXPECT_EQ(newOnes.lines.back(), "4 sheets: 2 accurate, 0 not accurate, 0 not in the database, 2 skipped, 0 errors");
  // --older-than 0 treats every record as old enough, so all four are checked.
  test::BatchRun old = Run({"--older-than", "0", music_.Path()});
  EXPECT_EQ(old.lines.back(), "4 sheets: 4 accurate, 0 not accurate, 0 not in the database, 0 errors");
}

TEST_F(KelvoBatchLibrary, ChangedAudioIsCaughtAndTheSummaryAgrees) {
  std::string a = WavAlbum("A", 500, 1, true), b = WavAlbum("B", 520, 2, true), c = WavAlbum("C", 540, 3, false);
  // This first run records all three albums. It exits with 1 because C's lookup finds nothing.
  ASSERT_EQ(Run({music_.Path()}).status, 1);  // C is not in the database

  ChangeSecondTrack(music_ / "A/A.wav");
  test::BatchRun run = Run({"--json", music_ / "A", music_ / "B"});
  EXPECT_EQ(run.status, 1) << run.err;
  auto [rows, summary] = Rows(run);
  // Size and time are unchanged, but the track results differ from the record, and the row names
  // track 2.
  EXPECT_EQ(rows[a]["result"], "changed");
  EXPECT_EQ(rows[a]["reason"], "CHANGED since the last check (track 2)");
  EXPECT_EQ(rows[b]["result"], "accurate");
  EXPECT_EQ(summary["changed"], 1);
  EXPECT_EQ(summary["accurate"], 1);
  EXPECT_NE(run.err.find(a + "\tName -> OK\t.wav -> OK\tDone\tCHANGED since the last check (track 2)"),
            std::string::npos)
      << run.err;
  // Besides the row, the change gets its own message line on standard error.
  EXPECT_NE(run.err.find("kelvo-batch: " + a + ": CHANGED since the last check (track 2)\n"), std::string::npos);

  // Changed audio is no reason to skip it; the change is told again.
  test::BatchRun plain = Run({"--new-only", music_.Path()});
  // A is checked again because its last result was CHANGED, and it is reported again. B and C are
  // skipped, and the CHANGED row keeps the status at 1.
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.lines.back(),
            "3 sheets: 0 accurate, 0 not accurate, 0 not in the database, 1 CHANGED, 2 skipped, 0 errors");

  // The summary: the last check of each album, a touched image, a sheet never checked.
  music_.Write("E/E.cue", "FILE \"E.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
  fs::last_write_time(music_ / "B/B.wav", fs::last_write_time(music_ / "B/B.wav") + std::chrono::seconds(10));
  std::string csv = outputs_ / "albums.csv";
  // With --summary, --json prints a single JSON document, so the whole output is parsed at once.
  test::BatchRun overview = Run({"--summary", "--json", "--csv", csv, music_.Path()});
  ASSERT_EQ(overview.status, 0) << overview.err;
  Json all = Json::parse(overview.out);
  // 4 albums: A, B, C and E.
  EXPECT_EQ(all["albums"], 4);
  EXPECT_EQ(all["library"], Library());
  const Json& buckets = all["buckets"];
  std::map<std::string, int> nonZero;
  // Only the non-zero buckets are compared. The size check below still requires all ten buckets to
  // be present.
  for (const auto& [name, count] : buckets.items()) {
    if (count.get<int>() > 0) nonZero[name] = count;
  }
  EXPECT_EQ(nonZero, (std::map<std::string, int>{
                         {"changed", 1}, {"images changed", 1}, {"not in database", 1}, {"never checked", 1}}));
  EXPECT_EQ(buckets.size(), 10u);
  // Four entries: A changed, B images changed, C not in database, and E never checked. A comes
  // first and E last.
  ASSERT_EQ(all["notAccurate"].size(), 4u);
  EXPECT_EQ(all["notAccurate"][0]["sheet"], a);
  EXPECT_EQ(all["notAccurate"][0]["bucket"], "changed");
  EXPECT_EQ(all["notAccurate"][3]["checked"], nullptr);  // E, never checked

  std::vector<std::string> lines = SplitLines(test::ReadFile(csv));
  // The header plus one line for each of the four albums.
  ASSERT_EQ(lines.size(), 5u);
  // The first CRLF comes right after the header, so lines end in CRLF.
  EXPECT_EQ(test::ReadFile(csv).find("\r\n"), lines[0].size());
  EXPECT_EQ(lines[0], "sheet,bucket,checked,result,verdict,crc32,verifier,report");
  EXPECT_EQ(lines[1].rfind(a + ",changed,", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(",changed,CHANGED since the last check (track 2),"), std::string::npos) << lines[1];
  // A never-checked sheet fills only its bucket, leaving the other six fields empty.
  EXPECT_EQ(lines[4], music_ / "E/E.cue" + ",never checked,,,,,,");

  // Only what is below the folder given; the plain text lists those not accurate.
  test::BatchRun one = Run({"--summary", music_ / "C"});
  EXPECT_EQ(one.status, 0);
  EXPECT_NE(one.out.find("1 album in the library "), std::string::npos) << one.out;
  // The count is right-aligned in a field eight characters wide.
  EXPECT_NE(one.out.find("       1  not in database\n"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("Not accurate:\n  " + c + "\tnot in database\t"), std::string::npos) << one.out;
}

TEST_F(KelvoBatchLibrary, SummaryNeedsALibraryAndNeverWritesThroughALink) {
  WavAlbum("A", 500, 1, true);
  // Before any run there is no library, so --summary fails with status 2 and names the expected
  // path.
  test::BatchRun none = Run({"--summary", music_.Path()});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "kelvo-batch: no library of checks yet: " + Library() + "\n");

  // This run creates the library that the summary below reads.
  ASSERT_EQ(Run({music_.Path()}).status, 0);
  std::string target = outputs_.Write("target.txt", "keep me");
  fs::create_symlink(target, outputs_ / "link.csv");
  // The CSV path is a symbolic link. The run fails, the file it points to keeps its contents, and
  // the link stays a link.
  test::BatchRun run = Run({"--summary", "--csv", outputs_ / "link.csv", music_.Path()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the CSV file was not written"), std::string::npos) << run.err;
  EXPECT_EQ(test::ReadFile(target), "keep me");
  EXPECT_TRUE(fs::is_symlink(outputs_ / "link.csv"));
}

// Two runs at once, each with two jobs, into one library.
TEST_F(KelvoBatchLibrary, RunsAtOnceLoseNoRecord) {
  for (int i = 0; i < 6; ++i)
    WavAlbum(std::string(i < 3 ? "one" : "two") + std::to_string(i), 300 + 10 * i, i + 1, true);
  fs::create_directories(music_ / "first");
  fs::create_directories(music_ / "second");
  for (int i = 0; i < 6; ++i) {
    std::string name = std::string(i < 3 ? "one" : "two") + std::to_string(i);
    fs::rename(music_ / name, music_ / (i < 3 ? "first/" : "second/") + name);
  }
  // Both runs are started before either is finished, so they write to the one library at the same
  // time.
  int first = Start({"--jobs", "2", "--quiet", music_ / "first"});
  int second = Start({"--jobs", "2", "--quiet", music_ / "second"});
  test::BatchRun one = Finish(first), two = Finish(second);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(two.status, 0);
  LibraryDb db(Library());
  // Six records under the music folder means neither run lost the other's records.
  EXPECT_EQ(db.LastUnder(music_.Path()).size(), 6u);
}

TEST_F(KelvoBatchLibrary, ALibraryThatCannotBeUsedCostsOnlyItsRecords) {
  std::string a = WavAlbum("A", 500, 1, true);
  // Damaged: moved aside with one message, and a new one made.
  std::string garbage(5000, 'x');
  outputs_.Write("garbage", garbage);
  fs::copy_file(outputs_ / "garbage", Library());
  test::BatchRun damaged = Run({music_.Path()});
  EXPECT_EQ(damaged.status, 0);
  // The damaged library does not change A's result.
  EXPECT_EQ(damaged.lines.back(), "1 sheet: 1 accurate, 0 not accurate, 0 not in the database, 0 errors");
  std::vector<std::string> told;
  for (const auto& line : SplitLines(damaged.err)) {
    if (line.find("library") != std::string::npos) told.push_back(line);
  }
  // Exactly one line of standard error mentions the library.
  ASSERT_EQ(told.size(), 1u) << damaged.err;
  EXPECT_EQ(told[0].rfind("kelvo-batch: The library of checks " + Library() + " was damaged", 0), 0u) << told[0];
  int brokenFiles = 0;
  for (const auto& entry : fs::directory_iterator(program_.Path())) {
    // The damaged file is kept with a "library.sqlite.broken-" prefix, byte for byte as it was.
    if (entry.path().filename().string().rfind("library.sqlite.broken-", 0) == 0) {
      ++brokenFiles;
      EXPECT_EQ(test::ReadFile(entry.path()), garbage);
    }
  }
  EXPECT_EQ(brokenFiles, 1);
  // The new library made in its place already holds A's record from this run.
  EXPECT_TRUE(LibraryDb(Library()).Last(a));

  // KELVO_LIBRARY_DB in a folder that does not exist: one warning, the run goes on.
  environment_.push_back("KELVO_LIBRARY_DB=" + outputs_ / "missing/library.sqlite");
  test::BatchRun missing = Run({music_.Path()});
  EXPECT_EQ(missing.status, 0);
  // Standard error holds exactly this one warning.
  EXPECT_EQ(missing.err, "kelvo-batch: No library of checks (" + outputs_ / "missing/library.sqlite" +
                             "): its folder does not exist\n");
  EXPECT_EQ(missing.lines.back(), "1 sheet: 1 accurate, 0 not accurate, 0 not in the database, 0 errors");
  // --new-only without a library checks everything.
  EXPECT_EQ(Run({"--new-only", music_.Path()}).lines.back(),
            "1 sheet: 1 accurate, 0 not accurate, 0 not in the database, 0 errors");
}

}  // namespace
}  // namespace kelvo
