/*
 * Builds what the library keeps of a check and compares it with the present. Images are stamped by
 * size and modification time in the sheet's order, and a finished row's result becomes a record
 * and back. Track checksums are compared with a reference record, and check times are formatted
 * for display. ImagesUnchanged and RecordOf both stamp through ImagePathsOf, so the positions of
 * the two stamp lists match.
 */
#include "library/album_record.h"

#include <sys/stat.h>

#include <ctime>

#include "batch/album_images.h"
#include "platform/paths.h"

namespace kelvo {

std::vector<ImageStamp> StampImages(const std::vector<std::string>& paths) {
  std::vector<ImageStamp> stamps;
  for (const std::string& path : paths) {
    ImageStamp stamp;
    stamp.path = path;
    struct stat info {};
    // Only a regular file counts as present; a missing path, a folder or a failing stat leaves
    // present false with size and time 0. The stamp is kept either way, so positions follow the
    // sheet.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      stamp.present = true;
      stamp.size = info.st_size;
      // Seconds and nanoseconds joined into one count: 1 s and 5 ns give 1000000005.
      stamp.mtimeNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    }
    stamps.push_back(stamp);
  }
  return stamps;
}

std::vector<std::string> ImagePathsOf(const std::string& sheet) {
  std::vector<std::string> paths;
  AlbumImages album = CheckAlbumImages(sheet, ImageCheck::kAdding);
  for (const AlbumImage& image : album.images) paths.push_back(AbsolutePath(image.path));
  // With no image listed, the failed entry's path is stamped when it has a name, so the record
  // still holds the file the sheet points at.
  if (album.images.empty() && !album.failed.name.empty()) paths.push_back(AbsolutePath(album.failed.path));
  return paths;
}

AlbumRecord RecordOf(const RowResult& result, int64_t checkedAt) {
  AlbumRecord record;
  record.sheet = result.sheet;
  record.checkedAt = checkedAt;
  record.end = result.end;
  record.verdict = result.verdict;
  record.reason = result.reason;
  record.reportFile = result.reportFile;
  record.images = StampImages(ImagePathsOf(result.sheet));
  return record;
}

bool ImagesUnchanged(const AlbumRecord& record, const std::vector<ImageStamp>& now) {
  // An empty list or a different count means changed.
  if (now.empty() || now.size() != record.images.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    // A file missing now counts as changed even when the record also had it missing, though the
    // two stamps would compare equal.
    if (!now[i].present || now[i] != record.images[i]) return false;
  }
  return true;
}

bool ImagesUnchanged(const AlbumRecord& record) {
  return ImagesUnchanged(record, StampImages(ImagePathsOf(record.sheet)));
}

std::optional<int> ChangedTrack(const AlbumRecord& reference, const Verdict& now) {
  for (const TrackVerdict& track : now.tracks) {
    // A checksum of 0 is unknown and skipped. Tracks pair by number, so a track only one side has
    // is never compared.
    if (track.crc32 == 0) continue;
    for (const TrackVerdict& before : reference.verdict.tracks) {
      if (before.number == track.number && before.crc32 != 0 && before.crc32 != track.crc32) return track.number;
    }
  }
  // The whole-audio checksum is consulted only when no track differed: track 3 differing returns 3
  // even if the whole differs too.
  if (now.crc32 != 0 && reference.verdict.crc32 != 0 && now.crc32 != reference.verdict.crc32) return 0;
  return std::nullopt;
}

std::string ChangedText(int track) {
  return "CHANGED since the last check (" + (track > 0 ? "track " + std::to_string(track) : "whole audio") + ")";
}

RowResult ResultOf(const AlbumRecord& record) {
  RowResult result;
  result.sheet = record.sheet;
  result.end = record.end;
  result.verdict = record.verdict;
  result.reason = record.reason;
  result.reportFile = record.reportFile;
  return result;
}

namespace {

// Both formats used here need at most 20 characters, inside the 32-byte buffer.
std::string FormatTime(int64_t seconds, bool utc, const char* format) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (utc) {
    gmtime_r(&time, &parts);
  } else {
    localtime_r(&time, &parts);
  }
  char text[32];
  size_t length = std::strftime(text, sizeof text, format, &parts);
  return {text, length};
}

}  // namespace

std::string CheckDate(int64_t checkedAt) { return FormatTime(checkedAt, false, "%Y-%m-%d %H:%M"); }

std::string CheckTimeUtc(int64_t checkedAt) { return FormatTime(checkedAt, true, "%Y-%m-%dT%H:%M:%SZ"); }

}  // namespace kelvo
