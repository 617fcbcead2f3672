/*
 * Sorts each album into a bucket by its last library record and by whether its images still match,
 * then counts the buckets. SummarizeLibrary gathers the last record per sheet under the given
 * folders, or every record when no folders are given, and buckets each one with BucketOf. Sheets
 * found on disk without a record are then added as never checked. Albums come out in sheet order
 * because they pass through a map.
 */
#include "library/library_summary.h"

#include <map>

namespace kelvo {

namespace {

// Indexed by Bucket's numeric value, so the order must follow the enum.
constexpr const char* kBucketNames[kBucketCount] = {"accurate",
                                                    "accurate on another pressing",
                                                    "accurate by CTDB alone",
                                                    "not accurate",
                                                    "not in database",
                                                    "not checked",
                                                    "error",
                                                    "changed",
                                                    "images changed",
                                                    "never checked"};

// Matched at an offset by AccurateRip, or by CTDB alone at one.
bool OtherPressing(const Verdict& verdict) {
  // One track that is accurate at a nonzero offset is enough, even if the other tracks matched at
  // zero.
  for (const TrackVerdict& track : verdict.tracks) {
    if (track.status == TrackStatus::kAccurate && track.offset != 0) return true;
  }
  // Without such a track, a CTDB-alone verdict counts only at a nonzero CTDB offset.
  return verdict.ByCtdbAlone() && verdict.ctdb.offset != 0;
}

}  // namespace

const char* BucketName(Bucket bucket) { return kBucketNames[static_cast<size_t>(bucket)]; }

bool IsAccurateBucket(Bucket bucket) {
  return bucket == Bucket::kAccurate || bucket == Bucket::kOtherPressing || bucket == Bucket::kCtdbAlone;
}

// A change the library found stays in sight while the images are as then.
Bucket BucketOf(const AlbumRecord& record, bool imagesUnchanged) {
  // Changed images take precedence over any verdict, including changed.
  if (!imagesUnchanged) return Bucket::kImagesChanged;
  switch (record.end) {
    case RowEnd::kAccurate:
      if (record.verdict.ByCtdbAlone()) return Bucket::kCtdbAlone;
      return OtherPressing(record.verdict) ? Bucket::kOtherPressing : Bucket::kAccurate;
    case RowEnd::kNotAccurate:
      return Bucket::kNotAccurate;
    case RowEnd::kNotInDatabase:
      return Bucket::kNotInDatabase;
    case RowEnd::kNotChecked:
      return Bucket::kNotChecked;
    case RowEnd::kChanged:
      return Bucket::kChanged;
    case RowEnd::kError:
    // A stopped record falls through to the error bucket, like an error.
    case RowEnd::kStopped:
      break;
  }
  return Bucket::kError;
}

LibrarySummary SummarizeLibrary(LibraryDb& db, const std::vector<std::string>& folders,
                                const std::vector<std::string>& sheetsFound) {
  std::map<std::string, AlbumRecord> records;
  // With no folders, LastUnder is asked with an empty folder, which the header describes as every
  // record.
  if (folders.empty()) records = db.LastUnder("");
  // map::merge leaves a sheet already present untouched, so overlapping folders give no duplicate
  // albums.
  for (const std::string& folder : folders) records.merge(db.LastUnder(folder));
  std::map<std::string, LibraryAlbum> albums;
  for (auto& [sheet, record] : records) {
    Bucket bucket = BucketOf(record, ImagesUnchanged(record));
    albums[sheet] = {sheet, bucket, std::move(record)};
  }
  for (const std::string& sheet : sheetsFound)
    albums.try_emplace(sheet, LibraryAlbum{sheet, Bucket::kNeverChecked, {}});
  LibrarySummary summary;
  for (auto& [sheet, album] : albums) {
    ++summary.counts[static_cast<size_t>(album.bucket)];
    summary.albums.push_back(std::move(album));
  }
  return summary;
}

}  // namespace kelvo
