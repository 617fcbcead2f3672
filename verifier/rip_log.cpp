#include "rip_log.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kelvo::arcue {
namespace {

constexpr size_t kMaxTables = 64;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view text, size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

uint32_t Number(std::string_view digits) {
  uint32_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint32_t>(c - '0');
  return value;
}

// m:ss.ff or mm:ss:ff: the time columns, only checked for their shape.
bool IsTime(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || text.size() != colon + 6) return false;
  char mark = text[colon + 3];
  return AllDigits(text.substr(0, colon), 4) && AllDigits(text.substr(colon + 1, 2), 2) &&
         (mark == '.' || mark == ':') && AllDigits(text.substr(colon + 4, 2), 2);
}

std::optional<LogTrack> ParseRow(std::string_view line) {
  std::string_view fields[5];
  for (size_t i = 0; i < 5; ++i) {
    size_t bar = line.find('|');
    if ((bar == std::string_view::npos) != (i == 4)) return std::nullopt;
    fields[i] = Trim(line.substr(0, bar));
    line = bar == std::string_view::npos ? std::string_view() : line.substr(bar + 1);
  }
  if (!AllDigits(fields[0], 2) || !IsTime(fields[1]) || !IsTime(fields[2]) || !AllDigits(fields[3], 7) ||
      !AllDigits(fields[4], 7)) {
    return std::nullopt;
  }
  return LogTrack{static_cast<int>(Number(fields[0])), Number(fields[3]), Number(fields[4])};
}

bool InOrder(const LogTable& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    const LogTrack& t = table[i];
    if (t.number < 1 || t.end < t.start) return false;
    if (i > 0 && (t.number <= table[i - 1].number || t.start <= table[i - 1].end)) return false;
  }
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (next < text.size() && text[end] == '\r' && text[next] == '\n') ++next;  // CR LF
    text.remove_prefix(next);
  }
  return lines;
}

// The tables of rows: runs of consecutive lines that are rows.
void AddRowTables(const std::vector<std::string_view>& lines, std::vector<LogTable>& tables) {
  LogTable current;
  auto close = [&] {
    if (!current.empty() && InOrder(current) && tables.size() < kMaxTables) tables.push_back(current);
    current.clear();
  };
  for (std::string_view line : lines) {
    std::optional<LogTrack> row = ParseRow(line);
    if (row) {
      current.push_back(*row);
    } else {
      close();
    }
  }
  close();
}

// A YAML scalar without the quotes around it.
std::string_view Unquoted(std::string_view text) {
  text = Trim(text);
  if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

// One entry of a YAML TOC mapping as it is read.
struct YamlEntry {
  int number = 0;
  std::optional<uint32_t> start;
  std::optional<uint32_t> end;
};

// The table of one TOC mapping; empty when an entry lacks a sector.
LogTable TableOf(const std::vector<YamlEntry>& entries) {
  LogTable table;
  for (const YamlEntry& e : entries) {
    if (!e.start || !e.end) return {};
    if (e.number != 0) table.push_back(LogTrack{e.number, *e.start, *e.end});
  }
  return table;
}

// The tables of the TOC mappings: the lines after a top-level "TOC:" up to
// the next top-level key. An entry is a key of one or two digits alone on
// its line; the sectors are its "Start sector" and "End sector".
void AddYamlTables(const std::vector<std::string_view>& lines, std::vector<LogTable>& tables) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (Trim(lines[i]) != "TOC:" || lines[i].front() != 'T') continue;
    std::vector<YamlEntry> entries;
    bool readable = true;
    for (; i + 1 < lines.size() && (Trim(lines[i + 1]).empty() || lines[i + 1].front() == ' '); ++i) {
      std::string_view line = Trim(lines[i + 1]);
      size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      std::string_view key = Unquoted(line.substr(0, colon));
      std::string_view value = Unquoted(line.substr(colon + 1));
      if (colon + 1 == line.size() && AllDigits(key, 2)) {
        entries.push_back(YamlEntry{static_cast<int>(Number(key)), std::nullopt, std::nullopt});
      } else if (key == "Start sector" || key == "End sector") {
        if (entries.empty() || !AllDigits(value, 7)) {
          readable = false;
          continue;
        }
        (key == "Start sector" ? entries.back().start : entries.back().end) = Number(value);
      }
    }
    LogTable table = readable ? TableOf(entries) : LogTable();
    if (!table.empty() && InOrder(table) && tables.size() < kMaxTables) tables.push_back(table);
  }
}

}  // namespace

std::vector<LogTable> ParseLogTables(std::string_view text) {
  std::vector<std::string_view> lines = SplitLines(text);
  std::vector<LogTable> tables;
  AddRowTables(lines, tables);
  AddYamlTables(lines, tables);
  return tables;
}

}  // namespace kelvo::arcue
