#include "platform/file_name_resolution.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>

namespace kelvo {
namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string FolderOfSheet(const std::string& sheet) {
  size_t slash = sheet.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : sheet.substr(0, slash);
}

std::string Join(const std::string& folder, std::string_view name) {
  return (folder == "/" ? folder : folder + "/") + std::string(name);
}

// The next code point of UTF-8 text; a byte that starts no complete
// sequence stands for itself, as a value above every code point.
char32_t NextUnit(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  size_t more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;  // continuation bytes
  bool good = more > 0 && b <= 0xF4 && i + more < s.size();
  char32_t c = b & (0x3F >> more);
  for (size_t k = 1; good && k <= more; ++k) {
    auto next = static_cast<unsigned char>(s[i + k]);
    good = (next & 0xC0) == 0x80;
    c = c << 6 | (next & 0x3F);
  }
  if (!good) {
    ++i;
    return 0x110000 + b;
  }
  i += more + 1;
  return c;
}

// The small letter of a capital one in the alphabets European names use.
char32_t Fold(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
    if (c == 0x178) return 0xFF;
    // Pairs capital-small: even-odd up to U+0137 and from U+014A, odd-even
    // between (U+0139 to U+0148, U+0179 to U+017E).
    bool oddCapital = (c >= 0x139 && c <= 0x148) || c >= 0x179;
    return (c % 2 == 1) == oddCapital ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

// The one entry of the folder whose name matches the element regardless of
// letter case; nullopt for none or several.
std::optional<std::string> OnlyMatchingEntry(const std::string& folder, std::string_view element) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == ".." || !SameNameIgnoringCase(entryName, element)) continue;
    if (found) return std::nullopt;
    found = std::string(entryName);
  }
  return found;
}

std::optional<std::string> MatchElements(std::string path, std::string_view rest) {
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view element = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (element.empty()) continue;
    std::string exact = Join(path, element);
    if (element == "." || element == ".." || Exists(exact)) {
      path = std::move(exact);
      continue;
    }
    std::optional<std::string> entry = OnlyMatchingEntry(path, element);
    if (!entry) return std::nullopt;
    path = Join(path, *entry);
  }
  return path;
}

// The last element of a name in '/' form: "" when there is none to take
// ("x/", "..").
std::string_view OwnName(std::string_view slashed) {
  std::string_view own = slashed.substr(slashed.rfind('/') + 1);
  return own == "." || own == ".." ? std::string_view() : own;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (Fold(NextUnit(a, i)) != Fold(NextUnit(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

std::optional<std::string> ResolveSheetFileName(const std::string& sheetPath, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  std::string folder = FolderOfSheet(sheetPath);
  auto placed = [&folder](std::string_view n) { return n.front() == '/' ? std::string(n) : Join(folder, n); };
  std::string asWritten = placed(name);
  if (Exists(asWritten)) return asWritten;
  std::string slashed(name);
  for (char& c : slashed) c = c == '\\' ? '/' : c;
  if (slashed != name && Exists(placed(slashed))) return placed(slashed);
  if (auto found = MatchElements(slashed.front() == '/' ? "/" : folder, slashed)) return found;
  // A path of the machine the sheet was written on ("C:\Rips\Album\x.wav"):
  // the file itself beside the sheet.
  std::string_view own = OwnName(slashed);
  if (own.empty() || own.size() == slashed.size()) return std::nullopt;
  return MatchElements(folder, own);
}

}  // namespace kelvo
