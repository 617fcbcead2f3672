/*
 * Maps the batch's settings to keys of the ProcessSettings section of Settings.ini. Reading starts
 * from the caller's defaults, so any missing or unreadable key keeps its default, and out-of-range
 * numbers are clamped.
 */
#include "settings/settings_file.h"

#include <algorithm>

#include "platform/paths.h"

namespace kelvo {

std::string SettingsPath(const std::string& folder) { return JoinPath(folder, kSettingsFileName); }

BatchSettings ReadBatchSettings(const IniFile& ini, BatchSettings defaults) {
  BatchSettings settings = std::move(defaults);
  settings.sound = ini.ReadBool(kProcessSection, "EnableSound", settings.sound);
  // LogMode=5 reads as 1 and -3 as -1.
  settings.reportMode = std::clamp(ini.ReadInteger(kProcessSection, "LogMode", settings.reportMode), -1, 1);
  settings.reportFolder = ini.ReadString(kProcessSection, "DirForLog", settings.reportFolder);
  settings.ctdb = ini.ReadBool(kProcessSection, "CheckCTDB", settings.ctdb);
  settings.idle = ini.ReadBool(kProcessSection, "IdleMode", settings.idle);
  settings.skipCheckedWithinDays = std::clamp(
      ini.ReadInteger(kProcessSection, "SkipCheckedWithinDays", settings.skipCheckedWithinDays), 0, kMaxSkipDays);
  return settings;
}

BatchSettings ReadBatchSettings(const std::string& settingsPath, BatchSettings defaults) {
  // A missing file gives the defaults unchanged.
  return ReadBatchSettings(IniFile(settingsPath), std::move(defaults));
}

void WriteBatchSettings(IniFile& ini, const BatchSettings& settings) {
  // Each write reloads and replaces the whole file, so these five keys mean five rewrites.
  ini.WriteBool(kProcessSection, "EnableSound", settings.sound);
  ini.WriteInteger(kProcessSection, "LogMode", settings.reportMode);
  ini.WriteString(kProcessSection, "DirForLog", settings.reportFolder);
  ini.WriteBool(kProcessSection, "CheckCTDB", settings.ctdb);
  ini.WriteInteger(kProcessSection, "SkipCheckedWithinDays", settings.skipCheckedWithinDays);
}

}  // namespace kelvo
