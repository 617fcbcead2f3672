#include "headless/status_line.h"

#include <cstdio>

namespace kelvo {

namespace {

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The first count characters of UTF-8 text; a broken sequence counts each
// byte as a character.
size_t BytesOfCharacters(const std::string& text, size_t count) {
  size_t bytes = 0;
  for (; bytes < text.size() && count > 0; --count) {
    ++bytes;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
  }
  return bytes;
}

size_t Characters(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string Unpacking(int percent) { return "unpacking " + std::to_string(percent) + " %"; }

// A control character would break the line: shown as '?'.
std::string Printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return text;
}

}  // namespace

void StatusLine::RowStarted(int row, const std::string& sheet) {
  running_[row] = {Printable(FileName(sheet)), "checking the image"};
  latest_ = row;
}

void StatusLine::CellChanged(int row, StageColumn column, const StageCell& cell) {
  auto album = running_.find(row);
  if (album == running_.end()) return;
  if (column == StageColumn::kUnpacking && cell.percent >= 0) {
    album->second.stage = Unpacking(cell.percent);
  } else if (column == StageColumn::kTest && cell.text == kProcessing) {
    album->second.stage = "verifying";
  } else {
    return;
  }
  latest_ = row;
}

void StatusLine::RowProgress(int row, int percent) {
  auto album = running_.find(row);
  if (album == running_.end()) return;
  album->second.stage = Unpacking(percent);
  latest_ = row;
}

void StatusLine::RowFinished(int row) {
  ++done_;
  running_.erase(row);
  if (latest_ == row) latest_ = running_.empty() ? 0 : running_.rbegin()->first;
}

std::string StatusLine::Text(std::chrono::steady_clock::duration elapsed, size_t width) const {
  std::string head = std::to_string(done_) + " of " + std::to_string(total_) + " | " + ElapsedText(elapsed);
  auto album = running_.find(latest_);
  if (album == running_.end()) return head.substr(0, width);
  std::string tail = ": " + album->second.stage;
  if (running_.size() > 1) tail += " (+" + std::to_string(running_.size() - 1) + " more)";
  head += " | ";
  size_t fixed = Characters(head) + Characters(tail);
  const std::string& name = album->second.name;
  if (fixed + 4 > width) {
    std::string whole = head + name + tail;
    return whole.substr(0, BytesOfCharacters(whole, width));
  }
  size_t room = width - fixed, length = Characters(name);
  if (length <= room) return head + name + tail;
  // The name's end tells albums apart ("... CD2.cue"): keep it.
  std::string cut = room > 3 ? name.substr(BytesOfCharacters(name, length - (room - 3))) : "";
  return head + std::string("...").substr(0, room - Characters(cut)) + cut + tail;
}

std::string ElapsedText(std::chrono::steady_clock::duration elapsed) {
  long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
  }
  return text;
}

}  // namespace kelvo
