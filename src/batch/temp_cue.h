// The temporary CUE sheet: a copy of the row's sheet whose first FILE line
// names the temporary WAV file in the same folder.
#pragma once

#include <string>

#include "batch/process_log.h"

namespace kelvo {

inline constexpr const char* kTempWavName = "KelvoTMP.wav";
inline constexpr const char* kTempCueName = "KelvoTMP.cue";
inline constexpr const char* kTempFileLine = "FILE \"KelvoTMP.wav\" WAVE";

enum class TempCueResult {
  Written,      // the copy was saved (or saving failed and was logged)
  NoFileLine,   // the sheet has no FILE line; nothing was written
  Unreadable,   // the sheet could not be read
};

// Writes KelvoTMP.cue beside the sheet: its lines with CR LF after every
// line, the first FILE line replaced. A failure to save is logged under
// CreateTMPCUE. The row's own sheet is never overwritten, even when it is
// itself named KelvoTMP.cue. Pending messages are processed per line.
TempCueResult CreateTMPCUE(const std::string& cuePath, const TLogFile* log);

}  // namespace kelvo
