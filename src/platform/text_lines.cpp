#include "platform/text_lines.h"

#include <cerrno>
#include <system_error>

#include "platform/unique_fd.h"

namespace kelvo {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string ReadWholeFile(const std::string& path) {
  UniqueFd fd = UniqueFd::Open(path, O_RDONLY);
  if (!fd) throw std::system_error(errno, std::generic_category(), path);
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category(), path);
    if (n == 0) return content;
    content.append(buffer, static_cast<size_t>(n));
  }
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  UniqueFd fd = UniqueFd::Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (!fd || !fd.WriteAll(bytes)) throw std::system_error(errno, std::generic_category(), path);
  if (!fd.Close()) throw std::system_error(errno, std::generic_category(), path);
}

}  // namespace kelvo
