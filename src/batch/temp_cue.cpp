#include "batch/temp_cue.h"

#include <filesystem>
#include <system_error>

#include "batch/image_lookup.h"
#include "platform/message_loop.h"
#include "platform/paths.h"
#include "platform/text_lines.h"

namespace kelvo {

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

void LogSaveFailure(const TLogFile* log, const std::string& path) {
  if (!log) return;
  log->AddStamped(kStampCloseBlank, "CreateTMPCUE -> error create file:");
  log->AddLine(path);
}

}  // namespace

TempCueResult CreateTMPCUE(const std::string& cuePath, const TLogFile* log) {
  std::string content;
  try {
    content = ReadWholeFile(cuePath);
  } catch (const std::system_error&) {
    return TempCueResult::Unreadable;
  }
  std::vector<std::string> lines = SplitLines(content);
  bool replaced = false;
  for (auto& line : lines) {
    ProcessMessages();
    if (IsFileLine(line)) {
      line = kTempFileLine;
      replaced = true;
      break;
    }
  }
  if (!replaced) return TempCueResult::NoFileLine;

  std::string tempPath = JoinPath(FolderOf(cuePath), kTempCueName);
  try {
    if (SameFile(tempPath, cuePath)) throw std::system_error(EEXIST, std::generic_category());
    WriteWholeFile(tempPath, JoinCrLf(lines));
  } catch (const std::system_error&) {
    LogSaveFailure(log, tempPath);
  }
  return TempCueResult::Written;
}

}  // namespace kelvo
