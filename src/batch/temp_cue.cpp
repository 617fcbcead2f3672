#include "batch/temp_cue.h"

#include <system_error>

#include "batch/image_lookup.h"
#include "platform/message_loop.h"
#include "platform/own_files.h"
#include "platform/paths.h"
#include "platform/sheet_text.h"
#include "platform/text_lines.h"

namespace kelvo {

namespace {

// A new file of the process's own: never an existing file, never through a
// link (the row's own sheet may be called KelvoTMP.cue, too).
bool WriteNewFile(const std::string& path, std::string_view bytes) {
  UniqueFd fd = CreateOwnFile(path);
  if (!fd) return false;
  if (fd.WriteAll(bytes) && fd.Close()) return true;
  RemoveOwnFile(path);
  return false;
}

void LogSaveFailure(const TLogFile* log, const std::string& path) {
  if (!log) return;
  log->AddStamped(kStampCloseBlank, "CreateTMPCUE -> error create file:");
  log->AddLine(path);
}

}  // namespace

TempCueResult CreateTMPCUE(const std::string& cuePath, const TLogFile* log) {
  return CreateTMPCUE(cuePath, log, {kTempWavName});
}

TempCueResult CreateTMPCUE(const std::string& cuePath, const TLogFile* log, const std::vector<std::string>& fileNames) {
  std::string content;
  try {
    // The other lines are copied byte for byte; only a UTF-16 sheet is
    // written anew in UTF-8, which the verifier reads as well.
    content = ReadCueSheetBytes(cuePath);
    if (content.rfind("\xFF\xFE", 0) == 0 || content.rfind("\xFE\xFF", 0) == 0) content = DecodeSheetText(content);
  } catch (const CueReadError&) {
    return TempCueResult::kUnreadable;
  }
  std::vector<std::string> lines = SplitLines(content);
  size_t fileLines = 0;
  // The examination ends with the last FILE line that is replaced.
  for (auto line = lines.begin(); line != lines.end() && fileLines < fileNames.size(); ++line) {
    ProcessMessages();
    if (!IsFileLine(*line)) continue;
    if (!fileNames[fileLines].empty()) *line = "FILE \"" + fileNames[fileLines] + "\" WAVE";
    ++fileLines;
  }
  if (fileLines == 0) return TempCueResult::kNoFileLine;

  std::string tempPath = JoinPath(FolderOf(cuePath), kTempCueName);
  if (!WriteNewFile(tempPath, JoinCrLf(lines))) LogSaveFailure(log, tempPath);
  return TempCueResult::kWritten;
}

std::string TempWavName(size_t n) { return (n < 10 ? "KelvoTMP0" : "KelvoTMP") + std::to_string(n) + ".wav"; }

}  // namespace kelvo
