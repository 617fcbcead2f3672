/*
 * Keeps a settings file in memory as a list of lines, each holding its decoded text, its line end
 * and, until it is changed, its bytes as read. Load reads the file through the encoding helpers
 * and splits the body after the byte-order mark into lines. Readers find a key by scanning for
 * section headers and Key=Value lines. Each write reloads the file, changes or inserts one line,
 * rebuilds the whole byte image with FileBytes and hands it to ReplaceFile. Lines left unchanged
 * go back as their original bytes, so text that decoding altered is written back as it was.
 */
#include "settings/ini_file.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform/text_lines.h"

namespace kelvo {

namespace {

// Only spaces and tabs count as blanks; a text made only of them trims to an empty view.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) { return AsciiLower(a) == AsciiLower(b); }

// The name of a section header line, or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  // Text after the first ']' is dropped, and a header without ']' takes the rest of the line: "[
  // Process ] x" gives "Process".
  return Trim(line.substr(0, line.find(']')));
}

struct KeyLine {
  std::string_view key, value;
};

// The key and value of a "Key=Value" line; comments and other lines have none.
std::optional<KeyLine> KeyOf(std::string_view line) {
  std::string_view trimmed = Trim(line);
  // A line starting with '[' is a header and never a key, even when it holds '='; ';' and '#'
  // start a comment only as the first non-blank character.
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#' || trimmed.front() == '[') {
    return std::nullopt;
  }
  auto eq = trimmed.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  // Only the first '=' splits the line, so "Path=a=b" gives key "Path" and value "a=b", each side
  // trimmed.
  return KeyLine{Trim(trimmed.substr(0, eq)), Trim(trimmed.substr(eq + 1))};
}

bool Quoted(std::string_view value) { return value.size() >= 2 && value.front() == '"' && value.back() == '"'; }

// Blanks at either end, or quotes around the whole, would be taken off by
// the reader: such a value is written in quotes, which the reader removes.
std::string Encode(std::string_view value) {
  // A value such as " a" or one already wrapped in quotes gets one more pair of quotes; Decode
  // takes off exactly one pair, so the value reads back unchanged.
  if (Trim(value) != value || Quoted(value)) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

std::string Decode(std::string_view value) {
  if (Quoted(value)) value = value.substr(1, value.size() - 2);
  if (value.size() > IniFile::kMaxValueLength) {
    std::size_t length = IniFile::kMaxValueLength;
    // Never cut a UTF-8 character in two.
    while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) --length;
    value = value.substr(0, length);
  }
  return std::string(value);
}

}  // namespace

std::optional<int> ParseProfileInteger(std::string_view text) {
  text = Trim(text);
  const char* end = text.data() + text.size();
  // from_chars into a 32-bit unsigned value rejects more digits than fit, and the cast keeps the
  // bit pattern, so "0xFFFFFFFF" reads as -1; "0x" alone is too short for this branch and then
  // fails as decimal.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Eight hexadecimal digits at most, taken as a 32-bit pattern.
    std::uint32_t bits = 0;
    auto [ptr, ec] = std::from_chars(text.data() + 2, end, bits, 16);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return static_cast<int>(bits);
  }
  // from_chars accepts no '+', so one is dropped here; "+-5" keeps its '+' and fails, and "+"
  // alone stays and fails as well. A decimal value outside int fails with result_out_of_range.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) { Load(); }

bool IniFile::Load() {
  lines_.clear();
  // Reset first, so a failed read leaves no lines from an earlier load, and a new file is written
  // as 8-bit text without a mark.
  encoding_ = ProfileEncoding::kEightBit;
  std::string bytes;
  try {
    bytes = ReadWholeFile(path_);
  } catch (const std::system_error& error) {
    // A missing file counts as an empty file that a write may create; any other read error gives
    // false, which WriteString turns into a failure instead of replacing a file it could not read.
    return error.code() == std::errc::no_such_file_or_directory;
  }
  encoding_ = DetectProfileEncoding(bytes);
  std::string_view body = std::string_view(bytes).substr(ByteOrderMarkSize(encoding_));
  for (const RawLine& line : SplitProfileLines(body, encoding_)) {
    lines_.push_back(
        {DecodeProfileText(line.text, encoding_), DecodeProfileText(line.end, encoding_), std::string(line.text)});
  }
  return true;
}

std::optional<std::string> IniFile::FileBytes() const {
  std::string bytes = ByteOrderMark(encoding_);
  for (const Line& line : lines_) {
    // A new or changed line has no raw bytes and is encoded afresh, which can fail for UTF-16; an
    // empty result makes the whole image empty.
    std::optional<std::string> text = line.raw ? line.raw : EncodeProfileText(line.text, encoding_);
    std::optional<std::string> end = EncodeProfileText(line.end, encoding_);
    if (!text || !end) return std::nullopt;
    bytes += *text + *end;
  }
  return bytes;
}

std::optional<std::size_t> IniFile::FindKey(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (auto name = SectionName(lines_[i].text)) {
      inSection = SameName(*name, section);
    } else if (auto found = KeyOf(lines_[i].text); inSection && found && SameName(found->key, key)) {
      return i;
    }
  }
  return std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, const std::string& fallback) const {
  auto at = FindKey(section, key);
  if (!at) return fallback;
  // KeyOf cannot be empty here, since FindKey matched this very line with it.
  return Decode(KeyOf(lines_[*at].text)->value);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  auto at = FindKey(section, key);
  if (!at) return fallback;
  // A value that is no integer falls back like a missing key: "abc" with fallback 5 gives 5.
  return ParseProfileInteger(KeyOf(lines_[*at].text)->value).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // "0x10" reads as 16 and is true; a word such as "yes" is no integer, so the fallback decides.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::FailWrite() const { throw EIniFileException("Unable to write to " + path_); }

std::string IniFile::LineEnd() const {
  for (const Line& line : lines_) {
    // Only the file's last line can lack an end, so this is the first line end the file uses.
    if (!line.end.empty()) return line.end;
  }
  return "\n";
}

// After the last non-blank line of the first section of that name, or in a
// new section at the end.
void IniFile::AddKey(std::string_view section, Line entry) {
  std::optional<std::size_t> after;
  bool inSection = false;
  // after lands on the section's header or its last non-blank line, so blank lines before the next
  // header stay below the new key. Once the section has been seen, the next header ends the scan,
  // which keeps the insertion inside its first copy. For "[A]", "x=1", "", "[B]", after is 1 and
  // the key goes in before the blank line.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (auto name = SectionName(lines_[i].text)) {
      if (after) break;
      inSection = SameName(*name, section);
      if (inSection) after = i;
    } else if (inSection && !Trim(lines_[i].text).empty()) {
      after = i;
    }
  }
  std::size_t at = after ? *after + 1 : lines_.size();
  // The line before the insertion point may be the file's last line without an end; it takes the
  // new line's end so the two lines do not run together.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = entry.end;
  auto position = lines_.begin() + static_cast<std::ptrdiff_t>(at);
  // With no such section, a header is appended at the end with the same line end, and the iterator
  // insert returns, plus one, puts the key right after that header.
  if (!after) position = lines_.insert(position, {"[" + std::string(section) + "]", entry.end, std::nullopt}) + 1;
  lines_.insert(position, std::move(entry));
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // A line break would end the line and let the rest of the value pose as
  // keys or sections of their own.
  if (value.find_first_of("\r\n") != std::string_view::npos) FailWrite();
  // Start from the file as it is now, so keys written by others stay.
  if (!Load()) FailWrite();

  std::string entry = std::string(key) + "=" + Encode(value);
  if (auto found = FindKey(section, key)) {
    // The replaced line keeps its old line end, while raw is cleared so FileBytes encodes the new
    // text.
    lines_[*found] = {std::move(entry), lines_[*found].end, std::nullopt};
  } else {
    AddKey(section, {std::move(entry), LineEnd(), std::nullopt});
  }

  std::optional<std::string> bytes = FileBytes();
  if (!bytes) FailWrite();
  try {
    ReplaceFile(path_, *bytes);
  } catch (const std::system_error&) {
    FailWrite();
  }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::UpdateFile() { SyncFolderOf(path_); }

}  // namespace kelvo
