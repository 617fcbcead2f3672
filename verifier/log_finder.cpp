#include "log_finder.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "input_file.h"
#include "log_toc.h"
#include "platform/sheet_text.h"
#include "rip_log.h"

namespace kelvo::arcue {
namespace {

std::string FolderOf(const std::string& sheet) {
  size_t slash = sheet.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : sheet.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return (folder == "/" ? folder : folder + "/") + name;
}

// "Album.cue": "Album.log".
std::string OwnLogName(const std::string& sheet) {
  std::string name = sheet.substr(sheet.rfind('/') + 1);
  size_t dot = name.rfind('.');
  return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".log";
}

bool IsLogName(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ending == ".log";
}

std::vector<std::string> LogNames(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (IsLogName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<DiscToc> TocOfLogFile(const std::string& path, const DiscLayout& layout) {
  InputFile file = ReadInputFile(path, kMaxLogBytes);
  if (file.status != ReadStatus::kRead) return std::nullopt;
  for (const LogTable& table : ParseLogTables(DecodeSheetText(file.bytes))) {
    if (std::optional<DiscToc> toc = TocFromLog(layout, table)) return toc;
  }
  return std::nullopt;
}

}  // namespace

LogSearch FindLogToc(const std::string& sheetPath, const DiscLayout& layout) {
  const std::string folder = FolderOf(sheetPath);
  const std::string own = OwnLogName(sheetPath);
  if (std::optional<DiscToc> toc = TocOfLogFile(Join(folder, own), layout)) return {LogToc{own, *toc}, ""};

  std::vector<std::string> names = LogNames(folder);
  names.erase(std::remove(names.begin(), names.end(), own), names.end());
  if (names.size() > kMaxLogFiles) {
    return {std::nullopt, "the sheet's folder holds " + std::to_string(names.size()) + " rip logs, too many to search"};
  }
  std::vector<LogToc> fitting;
  for (const std::string& name : names) {
    if (std::optional<DiscToc> toc = TocOfLogFile(Join(folder, name), layout)) fitting.push_back(LogToc{name, *toc});
  }
  if (fitting.empty()) return {std::nullopt, "no rip log beside the sheet fits it"};
  for (const LogToc& log : fitting) {
    if (!(log.toc == fitting.front().toc)) {
      return {std::nullopt, "the rip logs \"" + fitting.front().name + "\" and \"" + log.name +
                                "\" both fit the sheet but disagree on the disc"};
    }
  }
  return {fitting.front(), ""};
}

}  // namespace kelvo::arcue
