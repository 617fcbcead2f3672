// The temporary CUE sheet: a copy of the row's sheet whose FILE lines name
// the temporary WAV files in the same folder.
#pragma once

#include <string>
#include <vector>

#include "batch/image_lookup.h"
#include "batch/process_log.h"

namespace kelvo {

inline constexpr const char* kTempWavName = "KelvoTMP.wav";
inline constexpr const char* kTempCueName = "KelvoTMP.cue";
// The first line of every temporary sheet: what tells a leftover of a run
// that was killed from a sheet of the user's of the same name.
inline constexpr const char* kTempCueMarker = "REM KELVO-TESTER TEMPORARY SHEET, REMOVED AFTER THE CHECK";

enum class TempCueResult {
  kWritten,     // the copy was saved (or saving failed and was logged)
  kNoFileLine,  // the sheet has no FILE line; nothing was written
  kUnreadable,  // the sheet could not be read
};

// Writes KelvoTMP.cue into folder: the marker line, then the sheet's lines,
// byte for byte, with CR LF after every line; the i-th FILE line becomes FILE "<fileNames[i]>"
// WAVE, or stays as it is where fileNames[i] is empty, and the lines after
// the last name stay too. A failure to save is logged under CreateTMPCUE.
// The file is created new: a sheet of the user's that is itself named
// KelvoTMP.cue is never overwritten.
TempCueResult WriteTempCue(const CueSheetText& sheet, const std::string& folder,
                           const std::vector<std::string>& fileNames, const LogLines* log);

// The same for the sheet at cuePath, read first, with the first FILE line
// naming KelvoTMP.wav.
TempCueResult CreateTMPCUE(const std::string& cuePath, const LogLines* log);
TempCueResult CreateTMPCUE(const std::string& cuePath, const LogLines* log, const std::vector<std::string>& fileNames);

// KelvoTMP01.wav, KelvoTMP02.wav, ...: the temporary WAV file of the n-th
// (from 1) image of a sheet with several.
std::string TempWavName(size_t n);

// The path is a temporary sheet of ours: a regular file named KelvoTMP.cue
// whose first line is the marker. Never an album to check.
bool IsTempCueOfOurs(const std::string& path);

// The temporary files a killed run left in the folder: its temporary sheet
// and the plain temporary WAV files that sheet names. Call only with the
// folder locked, so that no live run owns them.
std::vector<std::string> LeftoverTempFiles(const std::string& folder);

}  // namespace kelvo
