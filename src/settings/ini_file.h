// A settings file of sections and keys ("[Section]" lines opening a section,
// "Key=Value" lines inside it). Section and key names are matched without
// letter case. A write changes or adds one key and keeps every other line of
// the file as it was, comments and unknown keys included; the file is
// replaced as a whole on each write, so it is never left half written. The
// file is read in 8-bit text, in UTF-8 behind a byte-order mark or in UTF-16
// behind its mark, and written back in the same form (profile_encoding.h).
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings/profile_encoding.h"

namespace kelvo {

// A key could not be written: "Unable to write to <path>".
class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IniFile {
 public:
  // Strings are read up to this many bytes.
  static constexpr std::size_t kMaxValueLength = 2047;

  // Reads the file; a missing or unreadable file reads as empty.
  explicit IniFile(std::string path);

  const std::string& FileName() const { return path_; }

  // The value, or the default when the key is missing.
  std::string ReadString(std::string_view section, std::string_view key, const std::string& fallback) const;
  // Decimal with an optional sign, or hexadecimal after 0x or 0X; the
  // default when missing or not a valid 32-bit integer.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  // An integer; anything but 0 is true.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  // Changes or adds the key, creating the file when it is missing. Throws
  // EIniFileException when the file cannot be written, or when the value
  // cannot be written in the file's encoding.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Makes the writes so far durable on disk.
  void UpdateFile();

 private:
  struct Line {
    std::string text;  // as the reader sees it (UTF-16 turned into UTF-8)
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
    // The text's bytes on disk while the line is as it was read; a line
    // made or changed here is encoded afresh.
    std::optional<std::string> raw;
  };

  // Reads the file into lines; false when it exists but cannot be read.
  bool Load();
  std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const;
  void AddKey(std::string_view section, Line entry);
  // The line end new lines get: the file's first one, "\n" for a new file.
  std::string LineEnd() const;
  [[noreturn]] void FailWrite() const;

  // The whole file as it is written: the mark, then every line.
  std::optional<std::string> FileBytes() const;

  std::string path_;
  ProfileEncoding encoding_ = ProfileEncoding::kEightBit;
  std::vector<Line> lines_;
};

// The integer a profile value stands for, or nothing when it is none.
std::optional<int> ParseProfileInteger(std::string_view text);

}  // namespace kelvo
