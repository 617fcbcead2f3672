/*
 * Writes, recognizes and clears up the temporary sheet. CreateTMPCUE reads the user's sheet for
 * WriteTempCue, which copies its raw lines behind a marker line, swaps chosen FILE lines for
 * temporary WAV names and saves the file new. The marker lets IsTempCueOfOurs and
 * LeftoverTempFiles find what a killed run left.
 */
#include "batch/temp_cue.h"

#include <cctype>

#include "platform/own_files.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform/text_lines.h"

namespace kelvo {

namespace {

// A new file of the process's own: never an existing file, never through a
// link.
bool WriteNewFile(const std::string& path, std::string_view bytes) {
  UniqueFd fd = CreateOwnFile(path);
  if (!fd) return false;
  // A partly written file is removed, so no truncated sheet stays under the temporary name.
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
  // The inserted marker moves every line down one: a FILE line at index 3 is rewritten at 4.
  size_t marker = 1;
  lines.insert(lines.begin(), kTempCueMarker);
  // Only as many FILE lines as there are names are replaced; two names for three FILE lines leave
  // the third as written.
  for (size_t i = 0; i < sheet.fileLines.size() && i < fileNames.size(); ++i) {
    if (!fileNames[i].empty()) lines[marker + sheet.fileLines[i]] = "FILE \"" + fileNames[i] + "\" WAVE";
  }
  std::string tempPath = JoinPath(folder, kTempCueName);
  if (!WriteNewFile(tempPath, JoinCrLf(lines))) LogSaveFailure(log, tempPath);
  // kWritten even when saving failed; the failure shows only in the log.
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

// 3 gives KelvoTMP03.wav, 12 gives KelvoTMP12.wav.
std::string TempWavName(size_t n) { return (n < 10 ? "KelvoTMP0" : "KelvoTMP") + std::to_string(n) + ".wav"; }

bool IsTempCueOfOurs(const std::string& path) {
  if (FileNameOf(path) != kTempCueName || !RegularFileExists(path)) return false;
  try {
    std::vector<std::string> lines = SplitLines(ReadCueSheetBytes(path));
    return !lines.empty() && lines.front() == kTempCueMarker;
  } catch (const CueReadError&) {
    return false;
  }
}

std::vector<std::string> LeftoverTempFiles(const std::string& folder) {
  std::string sheet = JoinPath(folder, kTempCueName);
  if (!IsTempCueOfOurs(sheet)) return {};
  std::vector<std::string> files;
  try {
    for (const std::string& name : GetImageNames(sheet)) {
      // Ours means KelvoTMP.wav, or the fourteen characters KelvoTMP, two digits, .wav; only
      // existing plain files are listed.
      bool ours =
          name == kTempWavName ||
          (name.size() == 14 && name.starts_with("KelvoTMP") && name.ends_with(".wav") &&
           std::isdigit(static_cast<unsigned char>(name[8])) && std::isdigit(static_cast<unsigned char>(name[9])));
      std::string path = JoinPath(folder, name);
      if (ours && FileExists(path) && !CheckPlainFile(path)) files.push_back(path);
    }
  } catch (const CueReadError&) {
  }
  // The sheet goes last, after the WAV files it names.
  files.push_back(sheet);
  return files;
}

}  // namespace kelvo
