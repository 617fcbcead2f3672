// The rip log beside a sheet: its table of contents read, fitted to the
// sheet's layout, and the log found among others in the folder.
#include "rip_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "log_finder.h"
#include "log_toc.h"
#include "platform/sheet_text.h"
#include "support/temp_dir.h"
#include "text_fixture.h"

namespace kelvo::arcue {
namespace {

using test::LogRow;
using test::LogText;
using test::Utf16;

// Samples per sector, used to turn the sector numbers here into sample positions for a DiscLayout.
constexpr uint64_t kSector = kSamplesPerSector;

// An enhanced CD: three audio tracks, then a data track in a second
// session, 11400 sectors after the audio.
const std::vector<LogRow> kEnhanced = {{1, 0, 499}, {2, 500, 959}, {3, 960, 1659}, {4, 13060, 16059}};

// Flattens a parsed table so that whole tables compare with one EXPECT_EQ.
std::vector<LogRow> Rows(const LogTable& table) {
  std::vector<LogRow> rows;
  for (const LogTrack& t : table) rows.push_back(LogRow{t.number, t.start, t.end});
  return rows;
}

// The reverse of Rows: builds the LogTable that TocFromLog takes.
LogTable Table(const std::vector<LogRow>& rows) {
  LogTable table;
  for (const LogRow& r : rows) table.push_back(LogTrack{r.number, r.start, r.end});
  return table;
}

TEST(RipLog, ReadsTheTablesOfContents) {
  const std::vector<LogRow> second = {{1, 0, 18616}, {2, 18617, 35986}};
  // Track 1 starts at sector 33, so there is audio before it.
  const std::vector<LogRow> hidden = {{1, 33, 499}, {2, 500, 959}};  // audio before track 1
  std::string noEnd = test::WhipperLogText(second);
  // 22 is the length of exactly that line, so only the end sector of track 2 is removed.
  noEnd.erase(noEnd.find("    End sector: 35986\n"), 22);
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::vector<LogRow>> tables;
  } cases[] = {
      {"a log in UTF-16 LE", DecodeSheetText(Utf16(LogText(kEnhanced))), {kEnhanced}},
      {"times written mm:ss:ff", LogText(kEnhanced, true), {kEnhanced}},
      {"LF line ends",
       "  1  |  0:00.00 |  0:06.50 |   0    |  499\n  2  |  0:06.50 |  0:06.10 |  500  |  959\n",
       {{{1, 0, 499}, {2, 500, 959}}}},
      {"two discs in one log", LogText(kEnhanced) + LogText(second), {kEnhanced, second}},
      {"rows out of order are no table", LogText({{1, 0, 499}, {2, 499, 959}}) + LogText(second), {second}},
      {"numbers that do not rise", LogText({{2, 0, 499}, {2, 500, 959}}), {}},
      {"a row of another shape",
       "  1  |  0:00.00 |  0:06.50 |   0    |  499  | x\n 1 | 0:00 | 0:06.50 | 0 | 499\n",
       {}},
      {"no table", "Range status and errors\r\nCopy CRC 0D2D3B1C\r\n", {}},
      {"a whipper log", test::WhipperLogText(kEnhanced), {kEnhanced}},
      {"a whipper log with sorted keys and the audio before track 1",
       test::WhipperLogText(hidden, test::WhipperLayout::kSorted, true),
       {hidden}},
      {"a whipper entry without its end sector", noEnd, {}},
      {"whipper entries out of order", test::WhipperLogText({{1, 0, 499}, {2, 499, 959}}), {}},
      {"a table and a TOC mapping", test::WhipperLogText(second) + LogText(kEnhanced), {kEnhanced, second}},
  };
  for (const Case& c : cases) {
    std::vector<LogTable> tables = ParseLogTables(c.text);
    // The count is checked first, so a missing or extra table fails here before rows are compared.
    // A bad table (rows out of order, or numbers that do not rise) is dropped whole, while a good
    // one in the same text is still read.
    ASSERT_EQ(tables.size(), c.tables.size()) << c.what;
    for (size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(Rows(tables[i]), c.tables[i]) << c.what;
  }
}

struct SheetTrack {
  int number;
  bool audio;
  // Here the end is exclusive while a log row's end is inclusive. Sheet 500..960 is 460 sectors;
  // log row 500..959 is also 460.
  uint32_t start, end;  // sectors in the audio as checked
};

DiscLayout Layout(const std::vector<SheetTrack>& tracks) {
  DiscLayout layout;
  for (const SheetTrack& t : tracks)
    layout.tracks.push_back(LayoutTrack{t.number, t.audio, t.start * kSector, t.end * kSector});
  // The total is taken from the last track, so the list must not be empty. With a data track of no
  // sectors at 1660, the total is still sector 1660.
  layout.samples = layout.tracks.back().end;
  return layout;
}

TEST(RipLog, TableFitsTheSheetOnlyWhenItIsOfThisRip) {
  const std::vector<SheetTrack> audio = {{1, true, 0, 500}, {2, true, 500, 960}, {3, true, 960, 1660}};
  std::vector<SheetTrack> withData = audio;
  // A data track with no sectors in the files: it starts and ends where the audio ends.
  withData.push_back({4, false, 1660, 1660});
  // A mixed-mode CD: the data track first. Its data is not in the files, or
  // it is (the audio as checked starts with it).
  const std::vector<SheetTrack> mixed = {
      {1, false, 0, 0}, {2, true, 0, 500}, {3, true, 500, 960}, {4, true, 960, 1660}};
  // Here the data track fills the first 300 sectors of the audio as checked, so every audio track
  // is moved on by 300.
  const std::vector<SheetTrack> mixedInFiles = {
      {1, false, 0, 300}, {2, true, 300, 800}, {3, true, 800, 1260}, {4, true, 1260, 1960}};
  // On the disc the data track takes sectors 0..19999. The audio therefore starts at 20000, while
  // the sheet puts it at 0.
  const std::vector<LogRow> mixedRows = {{1, 0, 19999}, {2, 20000, 20499}, {3, 20500, 20959}, {4, 20960, 21659}};
  struct Case {
    const char* what;
    std::vector<SheetTrack> sheet;
    std::vector<LogRow> rows;
    bool fits;
    std::vector<bool> audio;  // per table row, when it fits
    const char* whyNot;       // when it does not
  } cases[] = {
      {"enhanced, the sheet lists the data track", withData, kEnhanced, true, {true, true, true, false}, ""},
      {"enhanced, the sheet leaves the data track out", audio, kEnhanced, true, {true, true, true, false}, ""},
      {"an audio CD", audio, {{1, 0, 499}, {2, 500, 959}, {3, 960, 1659}}, true, {true, true, true}, ""},
      {"a fourth track without a session gap may be audio",
       audio,
       {{1, 0, 499}, {2, 500, 959}, {3, 960, 1659}, {4, 13059, 16059}},
       false,
       {},
       "the log's track 04, which the sheet leaves out, follows its audio tracks in the same session"},
      {"a track one sector longer",
       withData,
       {{1, 0, 499}, {2, 500, 960}, {3, 961, 1659}, {4, 13060, 16059}},
       false,
       {},
       "track 02 has 461 sectors in the log, 460 in the sheet"},
      {"a gap in the log before a track",
       withData,
       {{1, 0, 499}, {2, 510, 969}, {3, 970, 1669}, {4, 13070, 16069}},
       false,
       {},
       "track 02 starts at sector 510 in the log, 500 by the sheet"},
      {"the last audio track one sector shorter",
       withData,
       {{1, 0, 499}, {2, 500, 959}, {3, 960, 1658}, {4, 13060, 16059}},
       false,
       {},
       "track 03 has 699 sectors in the log, 700 in the sheet"},
      {"the sheet's data track is not in the table",
       withData,
       {{1, 0, 499}, {2, 500, 959}, {3, 960, 1659}},
       false,
       {},
       "the log has no track 04"},
      {"mixed mode, the data not in the files", mixed, mixedRows, true, {false, true, true, true}, ""},
      {"mixed mode, the data in the files",
       mixedInFiles,
       {{1, 0, 299}, {2, 300, 799}, {3, 800, 1259}, {4, 1260, 1959}},
       true,
       {false, true, true, true},
       ""},
      {"mixed mode, the sheet leaves the data track out",
       {mixed.begin() + 1, mixed.end()},
       mixedRows,
       false,
       {},
       "the log's track 01, which the sheet leaves out, lies before its audio tracks"},
      {"a data track between audio tracks",
       {{1, true, 0, 500}, {2, false, 500, 1000}, {3, true, 1000, 1700}},
       {{1, 0, 499}, {2, 500, 999}, {3, 1000, 1699}},
       false,
       {},
       "track 02 is a data track between audio tracks"},
  };
  for (const Case& c : cases) {
    std::string whyNot;
    std::optional<DiscToc> toc = TocFromLog(Layout(c.sheet), Table(c.rows), &whyNot);
    // whyNot stays empty when the table fits and holds the reason only when it does not.
    ASSERT_EQ(toc.has_value(), c.fits) << c.what;
    EXPECT_EQ(whyNot, c.whyNot) << c.what;
    if (!toc) continue;
    // There is one TOC track per table row, including any row the sheet leaves out.
    ASSERT_EQ(toc->tracks.size(), c.rows.size()) << c.what;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(toc->tracks[i].number, c.rows[i].number) << c.what;
      EXPECT_EQ(toc->tracks[i].start, c.rows[i].start) << c.what;  // the disc's own positions
      EXPECT_EQ(toc->tracks[i].audio, c.audio[i]) << c.what;
    }
    // Log ends are inclusive, so the leadout is one past the last row: for kEnhanced, 16059 gives
    // 16060.
    EXPECT_EQ(toc->leadout, c.rows.back().end + 1) << c.what;
  }
}

class LogBesideTheSheet : public ::testing::Test {
 protected:
  // "<case>/Album.cue" beside the given logs (name, bytes).
  std::string Sheet(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& logs) const {
    // FindLogToc gets the layout from layout_, so the sheet file itself is left empty.
    for (const auto& [name, bytes] : logs) dir_.Write(folder + "/" + name, bytes);
    return dir_.Write(folder + "/Album.cue", "");
  }

  const DiscLayout layout_ =
      Layout({{1, true, 0, 500}, {2, true, 500, 960}, {3, true, 960, 1660}, {4, false, 1660, 1660}});
  const std::string fits_ = Utf16(LogText(kEnhanced));
  const std::string fitsToo_ = LogText(kEnhanced, true);  // the same disc, another ripper
  const std::string whipper_ = test::WhipperLogText(kEnhanced);
  // Track 2 runs 500..999, which is 500 sectors against the sheet's 460. That gives otherReason.
  const std::string otherDisc_ = Utf16(LogText({{1, 0, 499}, {2, 500, 999}, {3, 1000, 1659}, {4, 13060, 16059}}));
  // The audio matches, but the data track ends at 17000 instead of 16059. It fits the sheet yet
  // disagrees with fits_ on the leadout.
  const std::string longerData_ = LogText({{1, 0, 499}, {2, 500, 959}, {3, 960, 1659}, {4, 13060, 17000}});
  kelvo::test::TempDir dir_;
};

TEST_F(LogBesideTheSheet, TakesTheSheetsOwnLogOrTheOnlyOneThatFits) {
  // A FIFO named like the sheet's own log. If FindLogToc opened it for reading, it would block
  // until a writer came.
  ASSERT_EQ(::mkfifo(dir_.MakeDir("fifo").append("/Album.log").c_str(), 0600), 0);
  // A directory named like a log; it must be passed over.
  dir_.MakeDir("folder/named.log");
  const std::string otherReason = "track 02 has 500 sectors in the log, 460 in the sheet";
  struct Case {
    const char* folder;
    std::vector<std::pair<std::string, std::string>> logs;
    const char* found;  // "" for none
    const char* whyNone;
    std::vector<std::pair<std::string, std::string>> notUsed;  // name, reason
  } cases[] = {
      {"own", {{"Album.log", fits_}, {"Zebra.log", otherDisc_}}, "Album.log", "", {}},
      {"own does not fit",
       {{"Album.log", otherDisc_}, {"rip.LOG", fits_}},
       "rip.LOG",
       "",
       {{"Album.log", otherReason}}},
      {"one of two fits",
       {{"a.log", otherDisc_}, {"b.log", fits_}, {"notes.txt", fits_}, {"z.log", otherDisc_}},
       "b.log",
       "",
       {{"a.log", otherReason}, {"z.log", otherReason}}},
      {"two of one disc", {{"eac.log", fits_}, {"xld.log", fitsToo_}}, "eac.log", "", {}},
      {"whipper's", {{"Album.log", whipper_}, {"other.log", otherDisc_}}, "Album.log", "", {}},
      {"whipper's and another of one disc", {{"eac.log", fits_}, {"whipper.log", whipper_}}, "eac.log", "", {}},
      {"two that disagree",
       {{"eac.log", fits_}, {"xld.log", longerData_}},
       "",
       "the rip logs \"eac.log\" and \"xld.log\" both fit the sheet but disagree on the disc",
       {}},
      {"none fits",
       {{"Album.log", otherDisc_}},
       "",
       "no rip log beside the sheet fits it",
       {{"Album.log", otherReason}}},
      {"no rip log", {{"Album.log", "Copy OK\r\n"}}, "", "no rip log beside the sheet fits it", {}},
      {"none at all", {}, "", "no rip log beside the sheet fits it", {}},
      {"fifo", {{"z.log", fits_}}, "z.log", "", {}},  // the FIFO Album.log is passed over, not waited on
      {"folder", {{"z.log", fits_}}, "z.log", "", {}},
  };
  for (const Case& c : cases) {
    LogSearch search = FindLogToc(Sheet(c.folder, c.logs), layout_);
    // The cases show the sheet's own log taken first when it fits, "rip.LOG" accepted, and
    // notes.txt ignored. A log with no table is not listed among those not used.
    EXPECT_EQ(search.found ? search.found->name : "", c.found) << c.folder;
    EXPECT_EQ(search.whyNone, c.whyNone) << c.folder;
    std::vector<std::pair<std::string, std::string>> notUsed;
    for (const UnusedLog& log : search.notUsed) notUsed.emplace_back(log.name, log.reason);
    EXPECT_EQ(notUsed, c.notUsed) << c.folder;
    if (search.found) {
      // Every log that fits here ends its data track at 16059.
      EXPECT_EQ(search.found->toc.leadout, 16060u) << c.folder;
    }
  }
}

}  // namespace
}  // namespace kelvo::arcue
