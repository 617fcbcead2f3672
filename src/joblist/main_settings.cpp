// The main window's own part of Settings.ini: its size, the grid's height
// and columns, the side panel, "Low priority" and the folder added last.
#include <algorithm>

#include "joblist/main_window.h"
#include "platform/paths.h"
#include "settings/settings_file.h"

namespace kelvo {

namespace {

constexpr const char* kMainForm = kMainFormSection;
constexpr const char* kProcess = kProcessSection;

// The grid area's height when none is stored: what the tool bar, the grid's
// status bar and the log panel leave of the window.
int DefaultGridHeight(const TfmMain& w) {
  return w.window.Height() - TfmMain::kToolBarHeight - TfmMain::kGridStatusHeight - w.LogPanelHeight();
}

// Column 1's width when none is stored: what the other columns leave of the
// grid.
int DefaultCueColumnWidth(const TfmMain& w) {
  return w.SG.ClientWidth() - kFixedColWidth - w.SG.ColWidth(kColImage) - w.SG.ColWidth(kColUnpack) -
         w.SG.ColWidth(kColTest) - w.SG.ColWidth(kColResult);
}

// No screen is wider or higher than this (X11's coordinates end there): a
// larger stored size is no size at all and reads as the default. Sizes a
// screen can hold are fitted onto the screen the window opens on.
constexpr int kLargestScreenSide = 32767;

int ReadSize(const IniFile& ini, const char* key, int fallback) {
  int value = ini.ReadInteger(kMainForm, key, fallback);
  return value > kLargestScreenSide ? fallback : value;
}

}  // namespace

void LoadMainSettings(TfmMain& w) {
  IniFile ini(SettingsPath(w.settingsFolder));
  w.window.SetHeight(std::max(ReadSize(ini, "Height", TfmMain::kMinHeight), TfmMain::kMinHeight));
  w.window.SetWidth(std::max(ReadSize(ini, "Width", 0), TfmMain::kMinWidth));
  w.Panel2.SetHeight(std::max(ReadSize(ini, "GridHeight", DefaultGridHeight(w)), TfmMain::kMinGridHeight));
  w.SyncColumns = ini.ReadBool(kMainForm, "GridSynhronize", true);
  w.pnlRight.SetVisible(ini.ReadBool(kMainForm, "PanelVisible", false));
  if (w.SyncColumns) {
    w.SG.SetColWidth(kColCue, std::max(ReadSize(ini, "CUEPathColWidht", DefaultCueColumnWidth(w)), 0));
  }
  // Runs the box's click handler when the stored value checks it.
  w.chbIdle.SetChecked(ini.ReadBool(kProcess, "IdleMode", false));
  w.LastDir = ini.ReadString(kProcess, "LastDir", "");
  if (FolderExists(w.LastDir)) w.sdStartFolder = w.LastDir;
}

// IdleMode is never written: the file keeps whatever it holds.
void SaveMainSettings(TfmMain& w) {
  IniFile ini(SettingsPath(w.settingsFolder));
  ini.WriteInteger(kMainForm, "Height", w.window.Height());
  ini.WriteInteger(kMainForm, "Width", w.window.Width());
  ini.WriteInteger(kMainForm, "GridHeight", w.Panel2.Height());
  ini.WriteBool(kMainForm, "PanelVisible", w.pnlRight.Visible());
  if (w.SyncColumns) ini.WriteInteger(kMainForm, "CUEPathColWidht", w.SG.ColWidth(kColCue));
  ini.WriteString(kProcess, "LastDir", w.LastDir);
  ini.UpdateFile();
}

}  // namespace kelvo
