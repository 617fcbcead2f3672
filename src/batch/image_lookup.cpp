/*
 * Reads a CUE sheet into decoded lines, a copy of its bytes split the same way, and the indices of
 * its FILE lines, from which image names are cut. Read errors become CueReadError. A missing sheet
 * gives an empty CueSheetText, so every name list is then empty. An image path comes from
 * ResolveSheetFileName, or from the sheet's folder when that gives none.
 */
#include "batch/image_lookup.h"

#include <system_error>

#include "platform/file_name_resolution.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform/sheet_text.h"
#include "platform/text_lines.h"

namespace kelvo {

namespace {

// Delphi-style trim: characters of code 32 or below go at both ends.
std::string_view TrimControl(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string NameOfFileLine(std::string_view line) {
  // Names are cut by position: six characters go at the front and six at the back. A 20-character
  // line keeps its 8 characters from offset 6, which are then trimmed. A line of 12 or fewer
  // characters gives an empty name.
  if (line.size() <= 12) return {};
  return std::string(TrimControl(line.substr(6, line.size() - 12)));
}

// Only the two UTF-16 byte-order marks, little and big endian, count.
bool IsUtf16(std::string_view bytes) { return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"); }

}  // namespace

bool IsFileLine(std::string_view line) { return line.find(kFileLineMark) != std::string_view::npos; }

std::vector<std::string> CueSheetText::FileNames() const {
  std::vector<std::string> names;
  for (size_t line : fileLines) names.push_back(NameOfFileLine(lines[line]));
  return names;
}

std::vector<std::string> CueSheetText::RawFileNames() const {
  // For UTF-16 or valid UTF-8 the decoded names serve. Only a sheet of raw bytes takes its names
  // from the undecoded copy.
  if (!rawBytes) return FileNames();
  std::vector<std::string> names;
  for (size_t line : fileLines) names.push_back(NameOfFileLine(copyLines[line]));
  return names;
}

std::string CueSheetText::SingleImageName() const {
  return fileLines.size() == 1 ? NameOfFileLine(lines[fileLines.front()]) : std::string();
}

std::string ReadCueSheetBytes(const std::string& cuePath) {
  try {
    return ReadRegularFile(cuePath, kMaxSheetBytes);
  } catch (const std::system_error& e) {
    throw CueReadError("Cannot read the CUE sheet " + cuePath + ": " + e.code().message());
  }
}

std::string ReadCueSheet(const std::string& cuePath) { return DecodeSheetText(ReadCueSheetBytes(cuePath)); }

// CR and LF are the same bytes in the text and in the copy (only UTF-16 is
// converted for both), so their lines match one for one.
CueSheetText ReadCueSheetText(const std::string& cuePath) {
  CueSheetText sheet;
  if (!FileExists(cuePath)) return sheet;
  std::string bytes = ReadCueSheetBytes(cuePath);
  std::string text = DecodeSheetText(bytes);
  sheet.lines = SplitLines(text);
  sheet.copyLines = IsUtf16(bytes) ? sheet.lines : SplitLines(bytes);
  sheet.rawBytes = !IsUtf16(bytes) && !IsValidUtf8(bytes);
  for (size_t i = 0; i < sheet.lines.size(); ++i) {
    if (IsFileLine(sheet.lines[i])) sheet.fileLines.push_back(i);
  }
  return sheet;
}

std::string ImagePathOf(const std::string& cuePath, const std::string& name) {
  // The resolver's answer wins. Without one, the name is joined to the sheet's folder as written.
  return ResolveSheetFileName(cuePath, name).value_or(JoinPath(FolderOf(cuePath), name));
}

std::vector<std::string> GetImageNames(const std::string& cuePath) { return ReadCueSheetText(cuePath).FileNames(); }

std::string GetImageName(const std::string& cuePath) { return ReadCueSheetText(cuePath).SingleImageName(); }

}  // namespace kelvo
