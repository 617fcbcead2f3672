// The temporary CUE sheet: a copy of the row's sheet whose first FILE line
// names the temporary WAV file in the same folder.
#pragma once

#include <string>
#include <vector>

#include "batch/process_log.h"

namespace kelvo {

inline constexpr const char* kTempWavName = "KelvoTMP.wav";
inline constexpr const char* kTempCueName = "KelvoTMP.cue";

enum class TempCueResult {
  kWritten,     // the copy was saved (or saving failed and was logged)
  kNoFileLine,  // the sheet has no FILE line; nothing was written
  kUnreadable,  // the sheet could not be read
};

// Writes KelvoTMP.cue beside the sheet: its lines with CR LF after every
// line, the first FILE line replaced. A failure to save is logged under
// CreateTMPCUE. The row's own sheet is never overwritten, even when it is
// itself named KelvoTMP.cue. Pending messages are processed per line.
TempCueResult CreateTMPCUE(const std::string& cuePath, const TLogFile* log);

// The temporary sheet of a sheet with several FILE lines: the i-th FILE line
// becomes FILE "<fileNames[i]>" WAVE, or stays as it is where fileNames[i]
// is empty.
TempCueResult CreateTMPCUE(const std::string& cuePath, const TLogFile* log, const std::vector<std::string>& fileNames);

// KelvoTMP01.wav, KelvoTMP02.wav, ...: the temporary WAV file of the n-th
// (from 1) image of a sheet with several.
std::string TempWavName(size_t n);

}  // namespace kelvo
