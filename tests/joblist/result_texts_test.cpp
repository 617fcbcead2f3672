// The words of the "Result" column and of the batch's summary.
#include "joblist/result_texts.h"

#include <gtest/gtest.h>

#include <array>

namespace kelvo {
namespace {

// Builds one track's verdict, with its status given by name, such as "accurate" or "no-entry".
TrackVerdict Track(const char* status, uint32_t confidence = 0, int32_t offset = 0) {
  TrackVerdict track;
  track.status = TrackStatusNamed(status);
  track.confidence = confidence;
  track.offset = offset;
  return track;
}

// Builds a row result with the given end and tracks and every other field at its default.
RowResult Result(RowEnd end, std::vector<TrackVerdict> tracks = {}) {
  RowResult result;
  result.end = end;
  result.verdict.tracks = std::move(tracks);
  return result;
}

TEST(ResultText, EveryWayARowEnds) {
  RowResult notChecked = Result(RowEnd::kNotChecked);
  notChecked.verdict.lookup = Lookup::kFailed;
  notChecked.verdict.text = "Not checked: the database answered with HTTP status 500";
  RowResult offline = Result(RowEnd::kNotChecked);
  offline.verdict.lookup = Lookup::kOffline;
  offline.verdict.text = "Offline, and the disc is not in the cache";
  // The cell keeps only the verdict text before the semicolon, while the tooltip keeps all of it.
  RowResult dataTrack = Result(RowEnd::kNotChecked, {Track("unknown"), Track("data")});
  dataTrack.verdict.lookup = Lookup::kFailed;
  dataTrack.verdict.text =
      "Not checked: the disc has a data track (track 2); its identifiers need the disc's table of contents from a "
      "rip log, and no log is beside the sheet";
  // A found lookup with only silent and unknown tracks: the cell adds "Not checked: " and
  // lowercases the text's first letter.
  RowResult nothingToCheck = Result(RowEnd::kNotChecked, {Track("silent"), Track("unknown")});
  nothingToCheck.verdict.lookup = Lookup::kFound;
  nothingToCheck.verdict.text = "No track can be verified";
  RowResult error = Result(RowEnd::kError);
  error.reason = "image not found";
  RowResult changed = Result(RowEnd::kChanged, {Track("accurate", 12)});
  changed.reason = "CHANGED since the last check (track 3)";
  RowResult longError = Result(RowEnd::kError);
  // The cell shows only the start of this reason, ending in "...", and nothing from its second
  // line.
  longError.reason = "unpacking failed: Sync lost or corrupt data in the middle of the stream\r\nmore";
  struct Case {
    RowResult result;
    std::string text;
  };
  // In the not-accurate case the silent track is not judged; of the three left only one is
  // accurate, giving "2 of 3".
  std::vector<Case> cases = {
      // The lowest confidence of the accurate tracks; silent tracks do not count.
      {Result(RowEnd::kAccurate, {Track("accurate", 12), Track("accurate", 15), Track("silent")}), "Accurate (12)"},
      {Result(RowEnd::kAccurate, {Track("accurate", 11, 667), Track("accurate", 9, 667)}),
       "Accurate, other pressing +667 (9)"},
      {Result(RowEnd::kAccurate, {Track("accurate", 4, -12)}), "Accurate, other pressing -12 (4)"},
      {Result(RowEnd::kAccurate), "Accurate"},
      {Result(RowEnd::kNotAccurate, {Track("accurate", 3), Track("not-accurate"), Track("no-entry"), Track("silent")}),
       "2 of 3 NOT accurate"},
      {Result(RowEnd::kNotInDatabase), "Not in database"},
      {notChecked, "Not checked: the database answered with HTTP status 500"},
      {offline, "Not checked: offline"},
      {dataTrack, "Not checked: the disc has a data track (track 2)"},
      {nothingToCheck, "Not checked: no track can be verified"},
      {error, "Error: image not found"},
      {longError, "Error: unpacking failed: Sync lost or corrupt data in..."},
      {Result(RowEnd::kStopped), "Stopped"},
      // Whatever the database says now.
      {changed, "CHANGED since the last check (track 3)"},
  };
  // Each case's row result, reduced to text, must match exactly.
  for (const Case& c : cases) EXPECT_EQ(ResultText(c.result), c.text);

  // The tooltip has the whole reason where the cell has its start.
  EXPECT_EQ(ResultTip(longError), "Error: " + longError.reason);
  EXPECT_EQ(ResultTip(dataTrack), dataTrack.verdict.text);
  // Offline shows the same fixed text in the cell and in the tooltip, not the verdict's own text.
  EXPECT_EQ(ResultTip(offline), "Not checked: offline");
  // When nothing is cut, the tooltip equals the cell text.
  EXPECT_EQ(ResultTip(cases[0].result), "Accurate (12)");
}

// With CTDB asked too, each database that confirms the disc is named, and a
// track either one confirms counts as accurate.
TEST(ResultText, BothDatabases) {
  // Takes the result by value and sets CTDB's status, confidence and offset, along with the counts
  // of judged and accurate tracks over both databases.
  auto withCtdb = [](RowResult result, CtdbStatus status, uint32_t confidence, int32_t offset, int judged = 0,
                     int accurate = 0) {
    result.verdict.ctdb.status = status;
    result.verdict.ctdb.confidence = confidence;
    result.verdict.ctdb.offset = offset;
    result.verdict.judgedTracks = judged;
    result.verdict.accurateTracks = accurate;
    return result;
  };
  struct Case {
    RowResult result;
    std::string text;
  } cases[] = {
      {withCtdb(Result(RowEnd::kAccurate, {Track("accurate", 12), Track("accurate", 15)}), CtdbStatus::kAccurate, 7, 0),
       "Accurate (AR 12, CTDB 7)"},
      {withCtdb(Result(RowEnd::kAccurate, {Track("accurate", 12)}), CtdbStatus::kNotInDatabase, 0, 0),
       "Accurate (AR 12)"},
      {withCtdb(Result(RowEnd::kAccurate, {Track("no-entry"), Track("no-entry")}), CtdbStatus::kAccurate, 5, -12),
       "Accurate, other pressing -12 (CTDB 5)"},
      {withCtdb(Result(RowEnd::kAccurate, {Track("accurate", 9, 667)}), CtdbStatus::kAccurate, 4, 30),
       "Accurate, other pressing +667 (AR 9, CTDB 4)"},
      // AccurateRip confirms one of three tracks, CTDB another: one is left.
      {withCtdb(Result(RowEnd::kNotAccurate, {Track("accurate", 3), Track("not-accurate"), Track("not-accurate")}),
                CtdbStatus::kNotAccurate, 0, 0, 3, 2),
       "1 of 3 NOT accurate"},
  };
  // AccurateRip has no entry in the third case, so only CTDB is named, with its offset -12. When
  // both confirm, the offset shown is AccurateRip's +667, not CTDB's 30. The last case reports
  // judged 3 minus accurate 2, that is "1 of 3".
  for (const Case& c : cases) EXPECT_EQ(ResultText(c.result), c.text);
}

TEST(BatchSummary, OnlyTheKindsThatOccurred) {
  struct Case {
    // Counts are indexed in RowEnd order, which the texts show as accurate, NOT accurate, not in
    // database, not checked, error, stopped, then CHANGED.
    std::array<int, kRowEndCount> ends;
    std::string text;
  };
  // Lists of six leave the seventh count at zero, and the third case sets it to 1. Zero counts are
  // omitted, so all zeros give an empty string; one error reads "error" and three read "errors".
  const Case cases[] = {
      {{12, 1, 3, 0, 1, 0}, "12 accurate \u00b7 1 NOT accurate \u00b7 3 not in database \u00b7 1 error"},
      {{0, 0, 0, 2, 3, 1}, "2 not checked \u00b7 3 errors \u00b7 1 stopped"},
      {{4, 0, 0, 0, 0, 0, 1}, "4 accurate \u00b7 1 CHANGED"},
      {{1, 0, 0, 0, 0, 0}, "1 accurate"},
      {{0, 0, 0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    BatchCounts counts;
    counts.ends = c.ends;
    EXPECT_EQ(BatchSummary(counts), c.text);
  }
  BatchCounts counts;
  counts.ends = {5, 1, 0, 0, 0, 0};
  // byCtdbAlone appears in brackets after the accurate count.
  counts.byCtdbAlone = 2;
  EXPECT_EQ(BatchSummary(counts), "5 accurate (2 by CTDB alone) \u00b7 1 NOT accurate");
}

}  // namespace
}  // namespace kelvo
