/*
 * Writes the process log: StampedLine builds the stamped text, and TLogFile clears a leftover
 * plain file when built, then opens its file afresh for each line.
 */
#include "batch/process_log.h"

#include <unistd.h>

#include <ctime>

#include "platform/own_files.h"
#include "platform/safe_file.h"
#include "platform/unique_fd.h"

namespace kelvo {

namespace {

// The user's short date and long time (the locale's %x and %X).
std::string LocalDateTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128];
  // strftime returns 0 when the text does not fit the 128 bytes, which leaves an empty stamp.
  size_t n = std::strftime(text, sizeof text, "%x %X", &local);
  return std::string(text, n);
}

}  // namespace

std::string StampedLine(std::string_view closing, std::string_view message) {
  std::string line = "[" + LocalDateTime();
  line += closing;
  line += message;
  return line;
}

TLogFile::TLogFile(std::string fileName) : fileName_(std::move(fileName)) {
  if (!RemoveOwnFile(fileName_) && !CheckPlainFile(fileName_)) ::unlink(fileName_.c_str());
}

void TLogFile::AddLine(std::string_view text) const {
  // Create for the first line, open afterwards; created_ is set only once a handle was had, so a
  // failed first line tries creating again.
  UniqueFd fd = created_ ? OpenOwnFile(fileName_, O_WRONLY | O_APPEND) : CreateOwnFile(fileName_, O_WRONLY | O_APPEND);
  if (!fd) return;
  created_ = true;
  std::string line(text);
  line += "\r\n";
  (void)fd.WriteAll(line);
}

}  // namespace kelvo
