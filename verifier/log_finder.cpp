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

// The first table of the log that fits the layout; when none does, the
// log goes to notUsed with the reason of its first table.
std::optional<DiscToc> TocOfLogFile(const std::string& folder, const std::string& name, const DiscLayout& layout,
                                    std::vector<UnusedLog>& notUsed) {
  InputFile file = ReadInputFile(Join(folder, name), kMaxLogBytes);
  if (file.status != ReadStatus::kRead) return std::nullopt;
  std::vector<LogTable> tables = ParseLogTables(DecodeSheetText(file.bytes));
  std::string why;
  for (const LogTable& table : tables) {
    if (std::optional<DiscToc> toc = TocFromLog(layout, table, why.empty() ? &why : nullptr)) return toc;
  }
  if (!tables.empty()) notUsed.push_back(UnusedLog{name, why});
  return std::nullopt;
}

}  // namespace

LogSearch FindLogToc(const std::string& sheetPath, const DiscLayout& layout) {
  const std::string folder = FolderOf(sheetPath);
  const std::string own = OwnLogName(sheetPath);
  std::vector<UnusedLog> notUsed;
  if (std::optional<DiscToc> toc = TocOfLogFile(folder, own, layout, notUsed)) return {LogToc{own, *toc}, "", {}};

  std::vector<std::string> names = LogNames(folder);
  names.erase(std::remove(names.begin(), names.end(), own), names.end());
  if (names.size() > kMaxLogFiles) {
    return {std::nullopt, "the sheet's folder holds " + std::to_string(names.size()) + " rip logs, too many to search",
            notUsed};
  }
  std::vector<LogToc> fitting;
  for (const std::string& name : names) {
    if (std::optional<DiscToc> toc = TocOfLogFile(folder, name, layout, notUsed)) {
      fitting.push_back(LogToc{name, *toc});
    }
  }
  if (fitting.empty()) return {std::nullopt, "no rip log beside the sheet fits it", notUsed};
  for (const LogToc& log : fitting) {
    if (!(log.toc == fitting.front().toc)) {
      return {std::nullopt,
              "the rip logs \"" + fitting.front().name + "\" and \"" + log.name +
                  "\" both fit the sheet but disagree on the disc",
              notUsed};
    }
  }
  return {fitting.front(), "", notUsed};
}

}  // namespace kelvo::arcue
