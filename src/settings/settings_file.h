// The program's settings file: where it is, and the batch's settings in it,
// which both front ends read and the settings dialog edits.
#pragma once

#include <string>

#include "batch/batch_settings.h"
#include "settings/ini_file.h"

namespace kelvo {

inline constexpr const char* kSettingsFileName = "Settings.ini";
// Its sections.
inline constexpr const char* kMainFormSection = "MainForm";
inline constexpr const char* kProcessSection = "ProcessSettings";
// The most days "Skip albums checked within" takes (about 27 years).
inline constexpr int kMaxSkipDays = 9999;

// The settings file in its folder (the program's folder, or the user's
// configuration folder for an installed program).
std::string SettingsPath(const std::string& folder);

// EnableSound, LogMode (-1 to 1: a larger value selects the one file, a
// smaller one none), DirForLog, CheckCTDB and IdleMode; a key the file
// lacks keeps the value of defaults.
BatchSettings ReadBatchSettings(const IniFile& ini, BatchSettings defaults);
BatchSettings ReadBatchSettings(const std::string& settingsPath, BatchSettings defaults);

// EnableSound, LogMode, DirForLog and CheckCTDB (IdleMode is the main
// window's and is never written). Throws EIniFileException at the first key that cannot be
// written; the caller updates the file.
void WriteBatchSettings(IniFile& ini, const BatchSettings& settings);

}  // namespace kelvo
