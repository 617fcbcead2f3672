// The program's settings file: where it is, and the routines that load the
// windows' controls from it at start-up and save them at exit.
#pragma once

#include <string>

namespace kelvo {

class TfmMain;
class TfmSettings;

inline constexpr const char* kSettingsFileName = "Settings.ini";

// The settings file in its folder (TfmMain::settingsFolder: the program's
// folder, or the user's configuration folder for an installed program).
std::string SettingsPath(const std::string& folder);

// Window size, grid height and columns, side panel, "Low priority" and the
// folder added last. Called last in the main window's creation.
void LoadMainSettings(TfmMain& window);
// Throws EIniFileException at the first key that cannot be written.
void SaveMainSettings(TfmMain& window);

// The settings dialog's options. Called when the dialog is created, after
// the main window, whose program folder is then known.
void LoadDialogSettings(TfmSettings& dialog);
// Throws EIniFileException at the first key that cannot be written.
void SaveDialogSettings(TfmSettings& dialog);

}  // namespace kelvo
