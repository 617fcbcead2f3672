#include "headless/library_report.h"

#include <system_error>

#include "batch/temp_cue.h"
#include "headless/row_json.h"
#include "library/library_place.h"
#include "platform/folder_search.h"
#include "platform/paths.h"
#include "platform/safe_file.h"

namespace kelvo {

namespace {

constexpr int kExitNothing = 2;

std::string Checked(const LibraryAlbum& album) { return album.record ? CheckDate(album.record->checkedAt) : "never"; }

std::string VerdictOf(const LibraryAlbum& album) {
  if (!album.record) return "";
  const AlbumRecord& r = *album.record;
  if (r.end == RowEnd::kChanged) return r.reason;
  if (!r.verdict.text.empty()) return r.verdict.text;
  return r.verdict.error.empty() ? r.reason : r.verdict.error;
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// The sheets below the folders, as kelvo-batch would find them.
std::vector<std::string> SheetsBelow(const std::vector<std::string>& folders) {
  std::vector<std::string> sheets;
  FolderSearchEvents events;
  events.onEntry = [] { return true; };
  events.onFile = [&sheets](const std::string& sheet) {
    if (!IsTempCueOfOurs(sheet)) sheets.push_back(AbsolutePath(sheet));
  };
  for (const std::string& folder : folders) SearchFolderTree(folder, "*.cue", events);
  return sheets;
}

}  // namespace

std::string SummaryText(const LibrarySummary& summary, const std::string& libraryPath) {
  std::string text = std::to_string(summary.albums.size()) + (summary.albums.size() == 1 ? " album" : " albums") +
                     " in the library " + libraryPath + "\n";
  for (size_t bucket = 0; bucket < kBucketCount; ++bucket) {
    char line[80];
    std::snprintf(line, sizeof line, "%8d  %s\n", summary.counts[bucket], BucketName(static_cast<Bucket>(bucket)));
    text += line;
  }
  bool heading = false;
  for (const LibraryAlbum& album : summary.albums) {
    if (IsAccurateBucket(album.bucket)) continue;
    if (!heading) text += "Not accurate:\n";
    heading = true;
    std::string verdict = VerdictOf(album);
    text += "  " + album.sheet + "\t" + BucketName(album.bucket) + "\t" + Checked(album) +
            (verdict.empty() ? "" : "\t" + verdict) + "\n";
  }
  return text;
}

nlohmann::json SummaryObject(const LibrarySummary& summary, const std::string& libraryPath) {
  nlohmann::json buckets = nlohmann::json::object();
  for (size_t bucket = 0; bucket < kBucketCount; ++bucket) {
    buckets[BucketName(static_cast<Bucket>(bucket))] = summary.counts[bucket];
  }
  nlohmann::json notAccurate = nlohmann::json::array();
  for (const LibraryAlbum& album : summary.albums) {
    if (IsAccurateBucket(album.bucket)) continue;
    notAccurate.push_back({{"sheet", album.sheet},
                           {"bucket", BucketName(album.bucket)},
                           {"checked", album.record ? nlohmann::json(CheckTimeUtc(album.record->checkedAt)) : nullptr},
                           {"verdict", VerdictOf(album)}});
  }
  return {
      {"library", libraryPath}, {"albums", summary.albums.size()}, {"buckets", buckets}, {"notAccurate", notAccurate}};
}

std::string SummaryCsv(const LibrarySummary& summary) {
  std::string csv = "sheet,bucket,checked,result,verdict,crc32,verifier,report\r\n";
  for (const LibraryAlbum& album : summary.albums) {
    const AlbumRecord* r = album.record ? &*album.record : nullptr;
    csv += CsvField(album.sheet) + "," + BucketName(album.bucket) + "," +
           (r ? CheckTimeUtc(r->checkedAt) : std::string()) + "," + (r ? RowEndName(r->end) : "") + "," +
           CsvField(VerdictOf(album)) + "," + (r && r->verdict.crc32 ? Hex8(r->verdict.crc32) : "") + "," +
           CsvField(r ? r->verdict.verifierVersion : "") + "," + CsvField(r ? r->reportFile : "") + "\r\n";
  }
  return csv;
}

int RunLibrarySummary(const BatchOptions& options, const std::string& programFolder, std::FILE* out, std::FILE* err) {
  std::vector<std::string> folders;
  for (const std::string& given : options.paths) {
    std::string folder = WithoutTrailingSlash(AbsolutePath(given));
    if (!FolderExists(folder)) {
      std::fprintf(err, "kelvo-batch: not a folder: %s\n", given.c_str());
      return kExitNothing;
    }
    folders.push_back(folder);
  }
  std::string path = LibraryPath(FindProgramPlaces(programFolder, ProcessEnvironment()));
  if (!FileExists(path)) {
    std::fprintf(err, "kelvo-batch: no library of checks yet: %s\n", path.c_str());
    return kExitNothing;
  }
  LibraryOpening opening = OpenLibrary(path);
  if (!opening.message.empty()) std::fprintf(err, "kelvo-batch: %s\n", opening.message.c_str());
  if (!opening.db) return kExitNothing;
  LibrarySummary summary = SummarizeLibrary(*opening.db, folders, SheetsBelow(folders));
  if (!options.csvFile.empty()) {
    try {
      ReplaceFile(AbsolutePath(options.csvFile), SummaryCsv(summary));
    } catch (const std::system_error& e) {
      std::fprintf(err, "kelvo-batch: the CSV file was not written: %s\n", e.what());
      return kExitNothing;
    }
  }
  if (options.json) {
    std::fprintf(out, "%s\n", JsonLine(SummaryObject(summary, path)).c_str());
  } else if (!options.quiet) {
    std::fputs(SummaryText(summary, path).c_str(), out);
  }
  std::fflush(out);
  return 0;
}

}  // namespace kelvo
