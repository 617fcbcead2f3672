// What the library remembers of one check of an album: when, how it ended,
// the verdict with every track's checksum, and the size and modification
// time of each image as it was then, so that a later run can tell whether
// the images were touched since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/row_result.h"

namespace kelvo {

struct ImageStamp {
  std::string path;      // absolute
  bool present = false;  // the file was there
  int64_t size = 0;      // bytes
  int64_t mtimeNs = 0;   // nanoseconds since the epoch

  bool operator==(const ImageStamp&) const = default;
};

struct AlbumRecord {
  std::string sheet;      // absolute
  int64_t checkedAt = 0;  // seconds since the epoch
  RowEnd end = RowEnd::kError;
  Verdict verdict;
  std::string reason;
  std::string reportFile;
  std::vector<ImageStamp> images;  // in the sheet's order
};

// The images' size and time now, by absolute path.
std::vector<ImageStamp> StampImages(const std::vector<std::string>& paths);
// The absolute paths of a sheet's images, as the batch finds them ("" for
// a sheet that cannot be read).
std::vector<std::string> ImagePathsOf(const std::string& sheet);

// A record of the finished row.
AlbumRecord RecordOf(const RowResult& result, int64_t checkedAt);

// The images are there, the same files with the size and time the record
// kept: as stamped now, or as the sheet names them now.
bool ImagesUnchanged(const AlbumRecord& record, const std::vector<ImageStamp>& now);
bool ImagesUnchanged(const AlbumRecord& record);

// The first track whose checksum differs from the reference's (0 for the
// whole audio when no track does), or nothing when the audio is the same.
// Checksums either side does not know are not compared.
std::optional<int> ChangedTrack(const AlbumRecord& reference, const Verdict& now);

// "CHANGED since the last check (track 3)", "(whole audio)" for 0.
std::string ChangedText(int track);

// The row again, as far as the record keeps it, for the texts of a row.
RowResult ResultOf(const AlbumRecord& record);

// "2026-12-14 04:37" in local time.
std::string CheckDate(int64_t checkedAt);
// "2026-12-14T04:37:12Z".
std::string CheckTimeUtc(int64_t checkedAt);

}  // namespace kelvo
