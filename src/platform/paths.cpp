#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace kelvo {

namespace {

std::string_view::size_type LastSlash(std::string_view path) { return path.rfind('/'); }

bool StatPath(const std::string& path, struct stat& st) { return !path.empty() && ::stat(path.c_str(), &st) == 0; }

}  // namespace

std::string FolderOf(std::string_view path) {
  auto slash = LastSlash(path);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string FileNameOf(std::string_view path) {
  auto slash = LastSlash(path);
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string result(folder);
  result += '/';
  result += name;
  return result;
}

std::string ExtensionOf(std::string_view path) {
  auto dot = path.rfind('.');
  auto slash = LastSlash(path);
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(path.substr(dot));
}

std::string ChangeExtension(std::string_view path, std::string_view ext) {
  std::string ownExt = ExtensionOf(path);
  std::string result(path.substr(0, path.size() - ownExt.size()));
  result += ext;
  return result;
}

std::string WithoutTrailingSlash(std::string_view path) {
  if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string AsciiLower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return result;
}

std::string AsciiUpper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
  return result;
}

std::string AbsolutePath(std::string_view path) {
  if (path.empty()) return {};
  std::string full;
  if (path.front() != '/') {
    std::vector<char> cwd(4096);
    while (!::getcwd(cwd.data(), cwd.size())) {
      if (errno != ERANGE) return std::string(path);
      cwd.resize(cwd.size() * 2);
    }
    full = cwd.data();
  }
  std::string result;
  full += '/';
  full += path;
  std::string_view rest(full);
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view element = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (element.empty() || element == ".") continue;
    result += '/';
    result += element;
  }
  return result.empty() ? "/" : result;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool RegularFileExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

std::string ProgramFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) return FolderOf(std::string_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace kelvo
