// The main window: its controls as control models, the module state that the
// batch run and the job list share, and the handlers of the window's events.
// A Qt view shows it and forwards the user's actions to the handlers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/au_file_in.h"
#include "audio/wave_out.h"
#include "batch/batch_run.h"
#include "joblist/job_grid.h"
#include "joblist/result_texts.h"
#include "library/library_recorder.h"
#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/program_places.h"
#include "platform/shared_library.h"
#include "settings/settings_dialog.h"

namespace kelvo {

class TfmShutDown;

// Window size, grid height and columns, side panel, "Low priority" and the
// folder added last, from Settings.ini and back. Called last in the main
// window's creation, and at its destruction; saving throws
// EIniFileException at the first key that cannot be written.
void LoadMainSettings(class TfmMain& window);
void SaveMainSettings(class TfmMain& window);

// What the program start hands to the main window.
struct StartInfo {
  std::string programFolder;      // folder of the executable
  std::string commandLineFolder;  // the first command-line argument (a folder or a CUE sheet), or ""
  // Where a decoder library would be loaded from, "" when nowhere.
  std::function<std::string(const std::string& folder, const std::string& name)> locateLibrary = LocateLibrary;
  // Where Settings.ini, the process log and the single report file go; an
  // empty folder stands for the program's folder.
  ProgramPlaces places{};
  // The command-line arguments after the first (sheets and folders).
  std::vector<std::string> moreCommandLineItems{};
  // The library of checks (LibraryPath); "" keeps no records.
  std::string libraryFile{};
};

class TfmMain : public SettingsDialogOwner {
 public:
  static constexpr const char* kCaption = "Kelvo Tester v " KELVO_VERSION " [build 28.09.08]";
  static constexpr int kMinWidth = 550;
  static constexpr int kMinHeight = 420;
  static constexpr int kMinGridHeight = 170;
  // The fixed heights of the layout, top to bottom: the tool bar, the grid's
  // status bar (inside the grid area), the splitter and the status line.
  // The log panel takes what the others leave.
  static constexpr int kToolBarHeight = 68;
  static constexpr int kGridStatusHeight = 21;
  static constexpr int kSplitterHeight = 3;
  static constexpr int kStatusLineHeight = 19;

  TfmMain(Desktop& desktop, StartInfo start);
  TfmMain(const TfmMain&) = delete;
  TfmMain& operator=(const TfmMain&) = delete;
  ~TfmMain() override;

  // Controls, top to bottom.
  Panel window;  // the window's outer size
  Button btClear, btAddFolder, btAddFile, btCheck, btStop, btSettings, btInfo, btAbout, btClose;
  CheckBox chbShutDown, chbIdle;
  Button btShowPanel;
  Panel Panel2;  // the grid area; its height is the grid height
  JobGrid SG;
  StatusBar SBGrid{3};  // "Selected: ", "Done: ", the progress bar's panel
  ProgressBar PB;
  Panel pnlRight;  // the side panel with the two remove buttons
  Button btDelSelectedRows, btDelUnchecked;
  Memo memoLog;
  StatusBar SB{1};          // the selected row's CUE path
  CaptionControl mDelSel;   // context menu: "Remove selected rows"
  CaptionControl mDelUnch;  // context menu: "Remove unchecked rows"
  // Context menu entries for the row under the mouse.
  CaptionControl mOpenReport;  // "Open report"
  CaptionControl mOpenFolder;  // "Open album folder"
  CaptionControl mCopyPath;    // "Copy path"

  // The unpacking engine: the three decoders and the WAV writer that pulls
  // from one of them, which the window lends to each batch. The writer is
  // declared last so that it goes first.
  std::unique_ptr<TAuFileIn> MACIn, FLACIn, WVin;
  std::unique_ptr<TWaveOut> WaveOut;

  // The program's other two windows, made at start-up after this one.
  TfmShutDown* fmShutDown = nullptr;
  TfmSettings* fmSettings = nullptr;

  // Module state.
  bool BatchRunning = false;
  bool StopPressed = false;
  int CurrentRow = 1;
  int SelectedCount = 0;
  bool SyncColumns = true;
  std::string ProgramFolder;
  std::string VerifierPath;
  // The folders of Settings.ini and the process log, and the default folder
  // of the single report file: the program's folder, or for an installed
  // program the user's own folders (ProgramPlaces).
  std::string settingsFolder;
  std::string logFolder;
  std::string userFolder;
  std::string LastDir;

  // Told when a row has finished (done, failed or cancelled) and as its
  // unpacking moves on, for whoever follows a batch.
  std::function<void(const RowResult&)> onRowFinished;
  std::function<void(int row, int percent)> onUnpackProgress;
  // The folder dialog's start folder.
  std::string sdStartFolder;

  // The log panel's height in the current layout.
  int LogPanelHeight() const {
    return window.Height() - kToolBarHeight - Panel2.Height() - kSplitterHeight - kStatusLineHeight;
  }

  // Window shell.
  void FormCreate();
  void FormActivate();
  void FormKeyDown(int key, bool ctrl);
  bool FormCloseQuery() const;
  void FormDestroy();
  void btCloseClick();
  void btInfoClick();
  // The About box (button or F1); nothing while a batch runs.
  void AboutClick();
  void btSettingsClick();
  void btShowPanelClick();
  void chbIdleClick();
  static std::string InfoText();

  // What the settings dialog reads and changes.
  std::string SettingsFileFolder() const override { return settingsFolder; }
  std::string DefaultReportFolder() const override { return userFolder; }
  std::string ProgramFileFolder() const override { return ProgramFolder; }
  void SynchronizeColumns(bool on) override;

  // Batch run: Start runs the ticked rows through a BatchRun, which the
  // window follows; Stop stops it.
  void btCheckClick();
  void btStopClick();
  // The batch's settings: the settings dialog's, the priority of "Low
  // priority", the verifier and the log folder.
  BatchSettings CurrentBatchSettings() const;

  // Job grid.
  bool CheckRowImage(int row, const std::string& cuePath);
  void ShowImageProblem(int row, const std::string& cuePath, const std::string& problem);
  void SGSelectCell(int col, int row);
  void SGCheckBoxClick(int col, int row, bool checked);
  // Space in the grid: the current row's tick flips, as a click on it does.
  void SGToggleCurrentRow();
  bool SGColumnSize(int col) const;
  void GridPopupPopup();
  void FormResize();  // the column layout
  // Widens "Result" when the row's new verdict no longer fits, taking the
  // room from "CUE-file" while the columns are synchronised; never narrows
  // it. Only the row is measured, however long the list.
  void FitResultColumn(int row);
  // "Result"'s width for content of that width at the grid's current size.
  int ResultColumnWidth(int content) const;
  // A click on the "[*]" header: ticks every row that can be ticked, or,
  // when each of them is ticked already, unticks them all.
  void SGHeaderCheckClick();
  // The row entries of the context menu for a grid row (0: none), and what
  // they do; a double click on a finished row opens its report.
  void RowPopup(int row);
  void OpenReportClick(int row);
  void OpenFolderClick(int row);
  void CopyPathClick(int row);
  void SGDblClick(int row);
  // Opens a report or folder; when no program can, the window says so.
  void OpenWithDefaultApp(const std::string& path);

  // Adding jobs.
  void btAddFileClick();
  void btAddFolderClick();
  void DDropDrop(const std::vector<std::string>& paths);
  void ScanFolder(const std::string& folder);
  // Adds a row unless the sheet (by its absolute, normalised path) is in the
  // grid already; false when it was.
  bool AppendJob(const std::string& cuePath);
  // The album's last check from the library in the row's "Result", greyed;
  // true when the row is to stay unticked (checked within the setting's
  // days, its images unchanged).
  bool ShowLastCheck(int row, const std::string& cuePath);
  // The library of checks, null when the program keeps none.
  LibraryDb* Library() const { return library_.get(); }
  // How many sheets an adding command added and found in the grid already,
  // told in the status line when the outermost command ends.
  void BeginAdding();
  void EndAdding();

  // Removing jobs.
  void btClearClick();
  void btDelSelectedRowsClick();
  void btDelUncheckedClick();
  void mDelSelClick() { btDelSelectedRowsClick(); }
  void mDelUnchClick() { btDelUncheckedClick(); }
  void ResetGrid();
  void RemoveSelectedRows();
  void RemoveUncheckedRows();

  // "Selected: n" and "Done: n" in the grid's status bar.
  void ShowSelectedCount();
  void ShowDoneCount(int done);
  // A row's end kept in the grid (details and "Result" cell).
  void KeepRowEnd(const RowResult& result);
  // Start and Stop enabled only when they would do something: Start with
  // rows in the grid and no batch, Stop during a batch or a folder search.
  void UpdateStartStop();

 protected:
  // A folder search with the hourglass and the grid's redrawing suspended.
  void SearchFolder(const std::string& folder);
  // The command-line arguments: CUE sheets, and folders to search.
  void AddCommandLineItems(const std::vector<std::string>& items);
  void CheckStartupFiles();
  // The batch run's pieces.
  class BatchFollower;
  class WindowPipeline;
  // The rows the batch takes; rows whose image check failed are unticked.
  std::vector<BatchJob> TakeCheckedRows();
  void ClearStageColumns();
  void ShowProgress(int total, int done);
  void CompleteBatch();
  void CancelBatch();
  // Opens the library of StartInfo; why there is none goes to the status line.
  void OpenLibraryOfChecks();
  // The batch's summary in the status line, and on the desktop when the
  // window is not the active one.
  void AnnounceBatchEnd(const BatchCounts& counts);
  // The progress bar and title with the current row's unpacked fraction.
  void ShowRowFraction(int percent);
  // The row's image check failed (its "Image name" cell is yellow).
  bool RowImageFailed(int row) const;
  TAuFileIn* DecoderFor(const std::string& ext) const;

  Desktop& desktop_;
  StartInfo start_;
  bool activated_ = false;
  bool searching_ = false;  // a folder search is running
  int addingDepth_ = 0;     // adding commands under way
  int addedCount_ = 0;
  int alreadyThereCount_ = 0;
  bool starting_ = false;  // a batch is being started
  std::unique_ptr<WindowPipeline> pipeline_;
  std::unique_ptr<BatchFollower> follower_;
  std::unique_ptr<LibraryDb> library_;
  std::unique_ptr<LibraryRecorder> recorder_;  // between the batch and follower_
  std::unique_ptr<BatchRun> batch_;
  int batchTotal_ = 0;  // rows the batch takes
  int batchDone_ = 0;   // rows it has finished
  std::string savedTitle_;
};

}  // namespace kelvo
