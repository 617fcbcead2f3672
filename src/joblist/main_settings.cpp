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

}  // namespace

void LoadMainSettings(TfmMain& w) {
  IniFile ini(SettingsPath(w.settingsFolder));
  w.window.SetHeight(std::max(ini.ReadInteger(kMainForm, "Height", TfmMain::kMinHeight), TfmMain::kMinHeight));
  w.window.SetWidth(std::max(ini.ReadInteger(kMainForm, "Width", 0), TfmMain::kMinWidth));
  w.Panel2.SetHeight(std::max(ini.ReadInteger(kMainForm, "GridHeight", DefaultGridHeight(w)), TfmMain::kMinGridHeight));
  w.SyncColumns = ini.ReadBool(kMainForm, "GridSynhronize", true);
  w.pnlRight.SetVisible(ini.ReadBool(kMainForm, "PanelVisible", false));
  if (w.SyncColumns) {
    w.SG.SetColWidth(kColCue, std::max(ini.ReadInteger(kMainForm, "CUEPathColWidht", DefaultCueColumnWidth(w)), 0));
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
