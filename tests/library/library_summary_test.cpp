// The buckets of the library's summary: one per album, from its last check
// and whether its images are still those it checked.
#include "library/library_summary.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace kelvo {
namespace {

// Builds a record with only its end and its track verdicts set; sheet and images stay empty, and
// the tests fill them in where a summary needs them.
AlbumRecord Record(RowEnd end, std::vector<TrackVerdict> tracks = {}) {
  AlbumRecord record;
  record.end = end;
  record.verdict.tracks = std::move(tracks);
  return record;
}

TEST(LibraryBuckets, EachRecordInOneBucket) {
  // Its only track has no entry, yet byCtdb and an accurate CTDB status mark it as confirmed
  // another way, and that case is expected in a bucket of its own.
  AlbumRecord ctdbAlone = Record(RowEnd::kAccurate, {{1, TrackStatus::kNoEntry}});
  ctdbAlone.verdict.byCtdb = 1;
  ctdbAlone.verdict.ctdb.status = CtdbStatus::kAccurate;
  struct Case {
    AlbumRecord record;
    bool imagesUnchanged;
    Bucket bucket;
  } cases[] = {
      {Record(RowEnd::kAccurate, {{1, TrackStatus::kAccurate, 5}, {2, TrackStatus::kSilent}}), true, Bucket::kAccurate},
      {Record(RowEnd::kAccurate, {{1, TrackStatus::kAccurate, 5, 5, 667}}), true, Bucket::kOtherPressing},
      {ctdbAlone, true, Bucket::kCtdbAlone},
      {Record(RowEnd::kNotAccurate), true, Bucket::kNotAccurate},
      {Record(RowEnd::kNotInDatabase), true, Bucket::kNotInDatabase},
      {Record(RowEnd::kNotChecked), true, Bucket::kNotChecked},
      {Record(RowEnd::kError), true, Bucket::kError},
      {Record(RowEnd::kChanged), true, Bucket::kChanged},
      // A verdict about other files says nothing of these.
      {Record(RowEnd::kAccurate, {{1, TrackStatus::kAccurate, 5}}), false, Bucket::kImagesChanged},
      {Record(RowEnd::kChanged), false, Bucket::kImagesChanged},
  };
  for (const Case& c : cases) {
    // The expected bucket's name is printed on failure, so a mismatch shows which case it came
    // from.
    EXPECT_EQ(BucketOf(c.record, c.imagesUnchanged), c.bucket) << BucketName(c.bucket);
  }
}

// The records below the folders and the sheets found there, each once, in
// the order of their paths.
TEST(LibraryBuckets, SummaryOfFoldersAndSheetsFound) {
  test::TempDir dir;
  std::string sheet = dir.Write("m/a/a.cue", "FILE \"a.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n");
  dir.Write("m/a/a.wav", "RIFF");
  LibraryDb db(dir / "library.sqlite");
  AlbumRecord checked = Record(RowEnd::kAccurate, {{1, TrackStatus::kAccurate, 5}});
  checked.sheet = sheet;
  // Stamps the images as they stand now, so the summary finds them unchanged and keeps the
  // accurate verdict.
  checked.images = StampImages(ImagePathsOf(sheet));
  db.Write(checked);
  AlbumRecord gone = Record(RowEnd::kAccurate);
  // This record has no stamped images and its sheet does not exist; it is expected among changed
  // images, since nothing confirms them.
  gone.sheet = dir / "m/gone/gone.cue";
  db.Write(gone);
  AlbumRecord elsewhere = Record(RowEnd::kNotAccurate);
  elsewhere.sheet = dir / "other/x.cue";
  db.Write(elsewhere);

  // The folder limits records to those under m, so the one under other is left out; the sheet list
  // adds b.cue, which has no record and so is expected as never checked.
  LibrarySummary summary = SummarizeLibrary(db, {dir / "m"}, {sheet, dir / "m/b/b.cue"});
  std::vector<std::pair<std::string, Bucket>> albums;
  for (const LibraryAlbum& album : summary.albums) albums.emplace_back(album.sheet, album.bucket);
  // The order is by path (m/a, m/b, m/gone), and a.cue appears once although it is both recorded
  // and found.
  EXPECT_EQ(albums, (std::vector<std::pair<std::string, Bucket>>{{sheet, Bucket::kAccurate},
                                                                 {dir / "m/b/b.cue", Bucket::kNeverChecked},
                                                                 {dir / "m/gone/gone.cue", Bucket::kImagesChanged}}));
  EXPECT_EQ(summary.counts[static_cast<size_t>(Bucket::kAccurate)], 1);
  // With no folders and no sheets, all three records come back, the one outside m included.
  EXPECT_EQ(SummarizeLibrary(db, {}, {}).albums.size(), 3u);
}

}  // namespace
}  // namespace kelvo
