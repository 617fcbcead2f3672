// A CUE sheet as the batch reads it, once per use, and the image names it
// gives: the name of its FILE line, or of each FILE line of an album kept as
// one file per track.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// A sheet that exists but cannot be read.
class CueReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The six characters that mark a FILE line (case-sensitive, anywhere in the line).
inline constexpr std::string_view kFileLineMark = "FILE \"";
bool IsFileLine(std::string_view line);

struct CueSheetText {
  std::vector<std::string> lines;      // of the text as a sheet made on Windows means it, in UTF-8
  std::vector<std::string> copyLines;  // of the bytes as they are (a UTF-16 sheet in UTF-8), for a copy
  std::vector<size_t> fileLines;       // the FILE lines, in order
  bool rawBytes = false;               // the bytes are no UTF-8: copyLines hold the names as written

  // The name of each FILE line: the line without six characters at each
  // end (for FILE "name" WAVE that leaves the name), with blanks and
  // control characters at both ends dropped.
  std::vector<std::string> FileNames() const;
  // The same names in the bytes as written, for a sheet whose names are no
  // UTF-8 (a file on disk may be named with those very bytes); the UTF-8
  // names otherwise.
  std::vector<std::string> RawFileNames() const;
  // The image of a sheet with one FILE line; "" for none or several.
  std::string SingleImageName() const;
};

// The sheet at cuePath: a regular file of at most kMaxSheetBytes, read
// without blocking on a FIFO or a device; no lines when there is no file.
// Throws CueReadError when it exists but cannot be read.
CueSheetText ReadCueSheetText(const std::string& cuePath);

// The bytes of a sheet (throws CueReadError), and its text in UTF-8 as a
// sheet written on Windows means it (a byte-order mark dropped, UTF-16 and
// Windows-1252 converted).
std::string ReadCueSheetBytes(const std::string& cuePath);
std::string ReadCueSheet(const std::string& cuePath);

// The path of the file a FILE name of the sheet stands for: as written, or
// as a sheet made on Windows means it ('\' between folders, another letter
// case); the name joined to the sheet's folder when nothing is found.
std::string ImagePathOf(const std::string& cuePath, const std::string& name);

// The name of every FILE line, in order; none when the sheet is missing.
// Throws CueReadError when the sheet exists but cannot be read.
std::vector<std::string> GetImageNames(const std::string& cuePath);

// The image name as the sheet writes it, or "" when the sheet is missing or
// has no FILE line or more than one. The name is relative to the sheet's
// folder. Throws CueReadError when the sheet exists but cannot be read.
std::string GetImageName(const std::string& cuePath);

}  // namespace kelvo
