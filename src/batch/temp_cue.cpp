#include "batch/temp_cue.h"

#include "platform/own_files.h"
#include "platform/paths.h"
#include "platform/text_lines.h"

namespace kelvo {

namespace {

// A new file of the process's own: never an existing file, never through a
// link.
bool WriteNewFile(const std::string& path, std::string_view bytes) {
  UniqueFd fd = CreateOwnFile(path);
  if (!fd) return false;
  if (fd.WriteAll(bytes) && fd.Close()) return true;
  RemoveOwnFile(path);
  return false;
}

void LogSaveFailure(const LogLines* log, const std::string& path) {
  if (!log) return;
  log->AddStamped(kStampCloseBlank, "CreateTMPCUE -> error create file:");
  log->AddLine(path);
}

}  // namespace

TempCueResult WriteTempCue(const CueSheetText& sheet, const std::string& folder,
                           const std::vector<std::string>& fileNames, const LogLines* log) {
  if (sheet.fileLines.empty() || fileNames.empty()) return TempCueResult::kNoFileLine;
  std::vector<std::string> lines = sheet.copyLines;
  for (size_t i = 0; i < sheet.fileLines.size() && i < fileNames.size(); ++i) {
    if (!fileNames[i].empty()) lines[sheet.fileLines[i]] = "FILE \"" + fileNames[i] + "\" WAVE";
  }
  std::string tempPath = JoinPath(folder, kTempCueName);
  if (!WriteNewFile(tempPath, JoinCrLf(lines))) LogSaveFailure(log, tempPath);
  return TempCueResult::kWritten;
}

TempCueResult CreateTMPCUE(const std::string& cuePath, const LogLines* log) {
  return CreateTMPCUE(cuePath, log, {kTempWavName});
}

TempCueResult CreateTMPCUE(const std::string& cuePath, const LogLines* log, const std::vector<std::string>& fileNames) {
  if (!FileExists(cuePath)) return TempCueResult::kUnreadable;
  try {
    return WriteTempCue(ReadCueSheetText(cuePath), FolderOf(cuePath), fileNames, log);
  } catch (const CueReadError&) {
    return TempCueResult::kUnreadable;
  }
}

std::string TempWavName(size_t n) { return (n < 10 ? "KelvoTMP0" : "KelvoTMP") + std::to_string(n) + ".wav"; }

}  // namespace kelvo
