/*
 * Creates a private temporary folder for a batch with mkdtemp and deletes it, with everything left
 * in it, when the object is destroyed. TakeOverWorkerLog reads a worker's process log from its
 * folder and copies the lines into the batch log, dropping the worker's leading start line and its
 * closing done pair. RemoveWorkerFolder deletes a worker's folder.
 */
#include "headless/work_folder.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform/text_lines.h"

namespace kelvo {

namespace {

constexpr const char* kProcessLogName = "KelvoTestGUILog.txt";
constexpr const char* kAllDone = "MainProc -> All operations done";
constexpr const char* kStart = "  Start operation";  // the stamp's "] " and the message's blank

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

WorkFolder::WorkFolder() {
  std::error_code noTmp;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(noTmp);  // $TMPDIR or /tmp
  std::string pattern = JoinPath(noTmp ? "/tmp" : tmp.string(), "kelvo-batch.XXXXXX");
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer; if it
  // fails, path_ stays empty and the destructor removes nothing.
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

bool TakeOverWorkerLog(const std::string& workerFolder, const TLogFile& log) {
  if (workerFolder.empty()) return false;
  std::string text;
  try {
    text = ReadRegularFile(JoinPath(workerFolder, kProcessLogName));
  } catch (const std::system_error&) {
    return false;
  }
  std::vector<std::string> lines = SplitLines(text);
  // The closing pair is an empty line followed by the done line; for example, ["... Start
  // operation", "a", "", "... All operations done"] leaves only "a" for the log.
  bool allDone = lines.size() >= 2 && EndsWith(lines.back(), kAllDone) && lines[lines.size() - 2].empty();
  if (allDone) lines.resize(lines.size() - 2);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Only the first line is tested for the start marker, so a later line with that ending is
    // still copied.
    if (i > 0 || !EndsWith(lines[i], kStart)) log.AddLine(lines[i]);
  }
  return allDone;
}

void RemoveWorkerFolder(const std::string& workerFolder) {
  if (workerFolder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(workerFolder, ignored);
}

}  // namespace kelvo
