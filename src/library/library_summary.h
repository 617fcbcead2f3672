// The library at a glance: every album below some folders sorted into one
// bucket by its last check, and whether its images are still those it
// checked.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "library/library_db.h"

namespace kelvo {

enum class Bucket {
  kAccurate,
  kOtherPressing,  // accurate, matched at an offset
  kCtdbAlone,      // accurate, but only CTDB confirms it
  kNotAccurate,
  kNotInDatabase,
  kNotChecked,
  kError,
  kChanged,        // the audio changed since the check before
  kImagesChanged,  // the images' size or time is not what was checked
  kNeverChecked,   // a sheet without a record
};
inline constexpr size_t kBucketCount = 10;

// "accurate", "accurate on another pressing", "accurate by CTDB alone",
// "not accurate", "not in database", "not checked", "error", "changed",
// "images changed", "never checked".
const char* BucketName(Bucket bucket);
bool IsAccurateBucket(Bucket bucket);

// The bucket of a record whose images are (or are not) as checked.
Bucket BucketOf(const AlbumRecord& record, bool imagesUnchanged);

struct LibraryAlbum {
  std::string sheet;
  Bucket bucket = Bucket::kNeverChecked;
  std::optional<AlbumRecord> record;
};

struct LibrarySummary {
  std::vector<LibraryAlbum> albums;  // by sheet
  std::array<int, kBucketCount> counts{};
};

// The records below the folders (every record without folders) and the
// sheets found there without one.
LibrarySummary SummarizeLibrary(LibraryDb& db, const std::vector<std::string>& folders,
                                const std::vector<std::string>& sheetsFound);

}  // namespace kelvo
