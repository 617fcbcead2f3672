// The rip log beside a CUE sheet that holds the disc's table of contents.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "disc_id.h"
#include "disc_layout.h"

namespace kelvo::arcue {

// Logs are small; a larger file is no log.
inline constexpr size_t kMaxLogBytes = size_t{4} << 20;
// More .log files than this in the sheet's folder are not searched.
inline constexpr size_t kMaxLogFiles = 32;

struct LogToc {
  std::string name;  // the log's file name
  DiscToc toc;
};

// A log with a table of contents that does not fit the sheet.
struct UnusedLog {
  std::string name;    // the log's file name
  std::string reason;  // the first track that disagrees, in words
};

struct LogSearch {
  std::optional<LogToc> found;
  std::string whyNone;  // when nothing was found, for the report
  // Logs read whose tables do not fit, by name.
  std::vector<UnusedLog> notUsed;
};

// The table of contents from the log named like the sheet ("Album.cue":
// "Album.log") when one of its tables fits the layout (TocFromLog), else
// from the one other .log file of the folder (any letter case) with a table
// that fits. Several logs that fit must give the same table (two logs of one
// disc); the first by name is then taken, otherwise none. A log is read as
// DecodeSheetText reads a sheet (UTF-16 with a byte-order mark, UTF-8,
// Windows-1252); one that cannot be read is passed over. A log read whose
// tables all disagree with the sheet is listed in notUsed with the reason
// its first table gives; a file without a table is no rip log to us.
LogSearch FindLogToc(const std::string& sheetPath, const DiscLayout& layout);

}  // namespace kelvo::arcue
