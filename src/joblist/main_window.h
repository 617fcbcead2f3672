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
#include "batch/process_log.h"
#include "batch/row_result.h"
#include "joblist/job_grid.h"
#include "joblist/result_texts.h"
#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/folder_lock.h"
#include "platform/program_places.h"
#include "platform/shared_library.h"

namespace kelvo {

class TfmSettings;
class TfmShutDown;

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
};

class TfmMain {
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
  virtual ~TfmMain();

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
  // from one of them. The writer is declared last so that it goes first.
  std::unique_ptr<TAuFileIn> MACIn, FLACIn, WVin;
  std::unique_ptr<TWaveOut> WaveOut;

  // The program's other two windows, made at start-up after this one.
  TfmShutDown* fmShutDown = nullptr;
  TfmSettings* fmSettings = nullptr;

  // Module state.
  bool BatchRunning = false;
  bool StopPressed = false;
  bool StageDone = false;
  bool ConsoleStarted = false;
  int CurrentRow = 1;
  int SelectedCount = 0;
  bool SyncColumns = true;
  std::unique_ptr<TLogFile> ProcessLog;
  std::vector<std::string> ReportList;
  std::string CurrentCue;
  std::string ProgramFolder;
  std::string VerifierPath;
  // The folders of Settings.ini and the process log, and the default folder
  // of the single report file: the program's folder, or for an installed
  // program the user's own folders (ProgramPlaces).
  std::string settingsFolder;
  std::string logFolder;
  std::string userFolder;
  std::string LastDir;
  // Set by the unpacking step for the current row.
  std::string AlbumFolder;
  std::string ImageName;
  std::string ImageExt;
  std::string TempCuePath;
  std::string WavPath;
  // The report file last written (for the log's error lines).
  std::string ReportFileName;
  // The images of the current row when its sheet names several (one file
  // per track); empty for a sheet with one image. wavPath is the WAV file
  // the verifier reads: the image itself, or its temporary WAV file.
  struct RowImage {
    std::string name, path, ext, wavPath;
  };
  std::vector<RowImage> rowImages;

  // Told when a row has finished (done, failed or cancelled) and as its
  // unpacking moves on, for front ends that follow a batch.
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

  // Batch run and its stages.
  void btCheckClick();
  void btStopClick();
  void Unpacker();
  void WaveOutProgress();
  void WaveOutDone();
  void WaveOutThreadException();
  void KelvoTest();
  void DeleteTempFiles(const std::string& tag);
  // Values of the settings dialog that the batch reads.
  bool SoundEnabled() const;
  int ReportMode() const;
  std::string ReportFolder() const;

  // Job grid.
  bool CheckRowImage(int row, const std::string& cuePath);
  std::string ImagesProblem(const std::string& cuePath) const;
  void ShowImageProblem(int row, const std::string& cuePath, const std::string& problem);
  void SGSelectCell(int col, int row);
  void SGCheckBoxClick(int col, int row, bool checked);
  // Space in the grid: the current row's tick flips, as a click on it does.
  void SGToggleCurrentRow();
  bool SGColumnSize(int col) const;
  void GridPopupPopup();
  void FormResize();  // the column layout
  // Widens "Result" when a verdict no longer fits, taking the room from
  // "CUE-file" while the columns are synchronised; never narrows it.
  void FitResultColumn();
  // "Result"'s width for the grid's current content and size.
  int ResultColumnWidth() const;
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
  // A row's end kept in the grid (details and "Result" cell) and counted
  // for the batch's summary.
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
  void ClearStageColumns();
  bool RunRows(int total);
  bool WaitForRow();
  void ShowProgress(int total, int done);
  void CancelBatch(bool rowStarted);
  void CompleteBatch();
  void SetCell(int col, const std::string& text, CellColor color);
  void Log(std::string_view closing, std::string_view message) const;
  void LogLine(std::string_view text) const;
  void SaveReport();
  // Stops the unpacking run: signal only, or waiting until it has ended.
  void StopPipeline(bool asynchronous);
  void EndRowAsFailed(int col, std::string_view logLine, const std::string& path, std::string reason);
  // The current row's result, handed to onRowFinished.
  void FinishRow(int row, bool stopped);
  RowResult ResultOf(int row, bool stopped) const;
  void ResetRowResult();
  // The batch's summary in the status line, and on the desktop when the
  // window is not the active one.
  void AnnounceBatchEnd();
  // The progress bar and title with the current row's unpacked fraction.
  void ShowRowFraction(int percent);
  // The album folder's lock and the temporary names, taken before anything
  // is written there; false when the row ended because one is not free.
  bool LockAlbumFolder();
  bool ClaimTempName(const std::string& path);
  std::string TempNameConflict(const std::string& path);
  // The end of a row's work in its folder: its files removed, the lock given back.
  void ReleaseAlbumFolder(const std::string& tag);
  void StartUnpacking(const std::string& imagePath, const std::string& wavPath);
  // A sheet with several images: checks them all, then unpacks the packed
  // ones one after the other.
  void UnpackImages(const std::vector<std::string>& names);
  bool CollectRowImages(const std::vector<std::string>& names);
  // Starts the next packed image of the row; false when none is left.
  bool UnpackNextImage();
  // The unpacking percentage over all of the row's packed images.
  int RowUnpackPercent(int percent) const;
  // The verifier reads the temporary sheet (it names unpacked images).
  bool VerifiesTempSheet() const;
  // A hybrid WavPack image unpacked without its correction file can never
  // match: the report and the process log say so.
  void NoteLossyImage(const std::string& imagePath);
  TAuFileIn* DecoderFor(const std::string& ext) const;

  Desktop& desktop_;
  StartInfo start_;
  bool activated_ = false;
  bool searching_ = false;  // a folder search is running
  int addingDepth_ = 0;     // adding commands under way
  int addedCount_ = 0;
  int alreadyThereCount_ = 0;
  bool starting_ = false;      // a batch is being started
  bool consoleRan_ = false;    // the current row's verification ran the verifier
  bool unpackFailed_ = false;  // the current conversion reported an error
  FolderLock albumLock_;       // the current row's album folder
  size_t unpacking_ = 0;       // the image of rowImages being unpacked
  // How the current row is going: why it failed ("" when it did not), the
  // verifier's exit status (-1: did not run or not to its end) and
  // findings, the report written.
  std::string rowFailure_;
  int verifierExitCode_ = -1;
  VerifierFindings findings_;
  std::string reportWritten_;
  std::vector<std::string> rowNotes_;  // lines the row's report ends with
  std::vector<std::string> rowLog_;    // the current row's process-log lines
  RowEndCounts batchEnds_{};           // rows of the batch by how they ended
  int batchTotal_ = 0;                 // rows the batch takes
  int batchDone_ = 0;                  // rows it has finished
  std::string savedTitle_;
};

}  // namespace kelvo
