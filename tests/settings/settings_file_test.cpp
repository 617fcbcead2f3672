/*
 * Tests of Settings.ini loading at start-up and saving at exit through ProgramRun: Start runs each
 * window's FormCreate, which reads [MainForm] and [ProcessSettings], and Exit runs each
 * FormDestroy, which writes them back. Out-of-range sizes fall back to defaults or minimums, and
 * non-integers give defaults. Comments, unknown keys and the file's encoding survive a save. A
 * failed save raises EIniFileException, which the real exit reports through RunReportingExceptions
 * before going on. A read-only Settings.ini is kept as it is, even for root.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/text_lines.h"
#include "platform/unhandled_exception.h"
#include "settings/ini_file.h"
#include "settings/program_fixture.h"
#include "support/capabilities.h"

namespace kelvo {
namespace {

using test::ProgramFolder;

// What the windows show after start-up.
struct Loaded {
  // The defaults a run shows when the file gives nothing.
  int height = 420, width = 550, gridHeight = 171;
  bool sync = true, panel = false;
  // What the other columns leave of the grid; 0 when not loaded, which the
  // first column layout fills.
  int cueWidth = test::kGridClientWidth - 335 - kResultColWidth;
  bool idle = false, sound = true;
  int placeLog = 0;
  // Left as nullptr, the expected folder is the program folder, which is only known at run time.
  const char* dirForLog = nullptr;  // nullptr: the program folder
};

struct FileCase {
  const char* what;
  const char* file;
  Loaded loaded;
  // Only these lines must be present; the rest of the file is not compared.
  std::vector<std::string> afterExit;  // lines the file holds after exit
};

// Indents each line for the failure message.
std::string Describe(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "  " + line + "\n";
  return text;
}

// Each case: start on the file, check what the windows show, move column 1
// as a user would, exit, and check the file's lines.
TEST(SettingsFile, LoadsAndSavesEveryKey) {
  // Notes traced from the cases: a window height below the minimum gives the default 420, while a
  // grid height of 20 is raised to 170. Width 32768 is refused but height 32767 kept. LogMode 5
  // selects item 1 and -3 selects none. PanelVisible=2 loads as shown and saves as 1, while "yes"
  // is no integer and saves as 0. With synchronising off, column 1 shows 0 and the exit writes
  // back the stored 123, not the 222 set below.
  const FileCase cases[] = {
      {"no file", nullptr, {}, {"Height=420", "Width=550", "GridHeight=171", "CUEPathColWidht=222", "LogMode=0"}},
      {"height below the minimum", "[MainForm]\nHeight=100\nWidth=300\n", {}, {"Height=420", "Width=550"}},
      {"hexadecimal height",
       "[MainForm]\nHeight=0x1F4\nWidth=700\n",
       {.height = 500, .width = 700},
       {"Height=500", "Width=700"}},
      {"grid height", "[MainForm]\nGridHeight=250\n", {.gridHeight = 250}, {"GridHeight=250"}},
      // Sizes no screen can show are no sizes; the rest are fitted onto the
      // screen when the window is shown.
      {"sizes no screen can show",
       "[MainForm]\nHeight=2147483647\nWidth=2147483647\nGridHeight=2147483647\nCUEPathColWidht=2147483647\n",
       {},
       {"Height=420", "Width=550", "GridHeight=171", "CUEPathColWidht=222"}},
      {"the largest screen's sizes",
       "[MainForm]\nHeight=32767\nWidth=32768\n",
       {.height = 32767},
       {"Height=32767", "Width=550"}},
      {"grid height below the minimum", "[MainForm]\nGridHeight=20\n", {.gridHeight = 170}, {"GridHeight=170"}},
      {"log mode 5 selects the second item", "[ProcessSettings]\nLogMode=5\n", {.placeLog = 1}, {"LogMode=1"}},
      {"log mode -3 selects none", "[ProcessSettings]\nLogMode=-3\n", {.placeLog = -1}, {"LogMode=-1"}},
      {"columns not synchronised",
       "[MainForm]\nGridSynhronize=0\nCUEPathColWidht=123\n",
       {.sync = false, .cueWidth = 0},
       {"GridSynhronize=0", "CUEPathColWidht=123"}},
      {"stored column width", "[MainForm]\nCUEPathColWidht=300\n", {.cueWidth = 300}, {"CUEPathColWidht=222"}},
      {"panel visible 2", "[MainForm]\nPanelVisible=2\n", {.panel = true}, {"PanelVisible=1"}},
      {"panel visible yes", "[MainForm]\nPanelVisible=yes\n", {}, {"PanelVisible=0"}},
      {"low priority set by hand", "[ProcessSettings]\nIdleMode=1\n", {.idle = true}, {"IdleMode=1"}},
      {"sound off and a report folder",
       "[ProcessSettings]\nEnableSound=0\nLogMode=1\nDirForLog=/reports/my albums\n",
       {.sound = false, .placeLog = 1, .dirForLog = "/reports/my albums"},
       {"EnableSound=0", "LogMode=1", "DirForLog=/reports/my albums"}},
      {"comments, unknown keys, any letter case",
       "; written by hand\n[mainform]\nColour=blue\nheight=480\n\n[Extra]\nfoo=bar\n",
       {.height = 480},
       {"; written by hand", "[mainform]", "Colour=blue", "Height=480", "[Extra]", "foo=bar"}},
      {"values that are no integers",
       "[MainForm]\nHeight=tall\nGridSynhronize=maybe\n[ProcessSettings]\nLogMode=\n",
       {},
       {"Height=420", "GridSynhronize=1", "LogMode=0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFolder folder;
    if (c.file) folder.dir.Write("program/Settings.ini", c.file);
    auto run = folder.Run();
    run->Start();
    const Loaded& e = c.loaded;
    EXPECT_EQ(run->main.window.Height(), e.height);
    EXPECT_EQ(run->main.window.Width(), e.width);
    EXPECT_EQ(run->main.Panel2.Height(), e.gridHeight);
    EXPECT_EQ(run->main.SyncColumns, e.sync);
    EXPECT_EQ(run->settings.chbSynhronize.Checked(), e.sync);
    EXPECT_EQ(run->main.pnlRight.Visible(), e.panel);
    EXPECT_EQ(run->main.SG.ColWidth(kColCue), e.cueWidth);
    EXPECT_EQ(run->main.chbIdle.Checked(), e.idle);
    // The worker's priority follows the box only if its click handler ran during loading.
    EXPECT_EQ(run->main.WaveOut->WorkerPriority() == TThreadPriority::tpIdle, e.idle) << "the box's click handler ran";
    EXPECT_EQ(run->settings.chbSound.Checked(), e.sound);
    EXPECT_EQ(run->settings.rgPlaceLog.ItemIndex(), e.placeLog);
    EXPECT_EQ(run->settings.LogDirName.Text(), e.dirForLog ? e.dirForLog : folder.program);
    EXPECT_TRUE(run->desktop.messages.empty());

    // With synchronising on, this width is what the exit stores for column 1.
    run->main.SG.SetColWidth(kColCue, 222);
    run->Exit();
    std::vector<std::string> lines = SplitLines(test::ReadFile(folder.settings));
    for (const std::string& line : c.afterExit) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << " in\n" << Describe(lines);
    }
    // IdleMode is written only when the loaded file already had it.
    bool idleStored = c.file && std::string(c.file).find("IdleMode") != std::string::npos;
    EXPECT_EQ(test::ReadFile(folder.settings).find("IdleMode") != std::string::npos, idleStored);
  }
}

TEST(SettingsFile, FirstExitWritesEveryKeyButIdleMode) {
  ProgramFolder folder;
  auto run = folder.Run();
  run->Start();
  EXPECT_FALSE(std::filesystem::exists(folder.settings)) << "nothing is written before exit";
  run->Exit();
  // The whole first file, key by key and in order.
  EXPECT_EQ(test::ReadFile(folder.settings),
            "[MainForm]\nHeight=420\nWidth=550\nGridHeight=171\nPanelVisible=0\nCUEPathColWidht=" +
                std::to_string(test::kGridClientWidth - 335 - kResultColWidth) +
                "\nGridSynhronize=1\n"
                "[ProcessSettings]\nLastDir=\nEnableSound=1\nLogMode=0\nDirForLog=" +
                folder.program + "\nCheckCTDB=1\nSkipCheckedWithinDays=0\n");

  // The next run reads back what the last one wrote, and writes it again.
  std::string first = test::ReadFile(folder.settings);
  auto again = folder.Run();
  again->Start();
  again->Exit();
  // A second start and exit on that file writes the same bytes again.
  EXPECT_EQ(test::ReadFile(folder.settings), first);
}

// Editors put a byte-order mark before the first section, Windows programs
// write UTF-16: the settings are read, and the exit writes them back into
// the same sections, in the file's own encoding.
TEST(SettingsFile, MarkedAndUtf16FilesAreReadAndWrittenBackInKind) {
  const std::string text = "[MainForm]\r\nHeight=500\r\n[ProcessSettings]\r\nLastDir=/m\xC3\xBAsica\r\n";
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : std::u16string(u"[MainForm]\r\nHeight=500\r\n[ProcessSettings]\r\nLastDir=/m\u00FAsica\r\n")) {
    // Low byte first, to match the little-endian mark.
    utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  }
  const struct {
    const char* what;
    std::string file, mark;
  } cases[] = {{"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + text, "\xEF\xBB\xBF"}, {"UTF-16", utf16, "\xFF\xFE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFolder folder;
    folder.dir.Write("program/Settings.ini", c.file);
    auto run = folder.Run();
    run->Start();
    EXPECT_EQ(run->main.window.Height(), 500);
    EXPECT_EQ(run->main.LastDir, "/m\xC3\xBAsica");
    run->Exit();
    std::string after = test::ReadFile(folder.settings);
    EXPECT_TRUE(after.starts_with(c.mark));
    // Searching from byte 1 finds any second mark.
    EXPECT_EQ(after.find(c.mark, 1), std::string::npos) << "one mark";
    std::string section = "[MainForm]";
    if (c.mark == "\xFF\xFE") {
      section.clear();
      // The section name as UTF-16 little-endian bytes.
      for (char ch : std::string("[MainForm]")) section += {ch, '\0'};
    }
    auto first = after.find(section);
    EXPECT_NE(first, std::string::npos);
    // Keys go into the existing section, not into a second [MainForm].
    EXPECT_EQ(after.find(section, first + 1), std::string::npos) << "no second section";
    IniFile ini(folder.settings);
    // Width was not in the file, so it was added in the file's encoding.
    EXPECT_EQ(ini.ReadInteger("MainForm", "Width", -1), 550);
    EXPECT_EQ(ini.ReadString("ProcessSettings", "EnableSound", ""), "1");
  }
}

TEST(SettingsFile, LastDirBecomesTheFolderDialogsStartOnlyWhenItExists) {
  ProgramFolder folder;
  std::string music = folder.dir.MakeDir("my music");
  for (const std::string& stored : {music, folder.dir / "gone"}) {
    // Writing through IniFile creates the file when there is none.
    IniFile(folder.settings).WriteString("ProcessSettings", "LastDir", stored);
    auto run = folder.Run();
    run->Start();
    EXPECT_EQ(run->main.LastDir, stored);
    // LastDir is kept as stored either way, but only an existing folder becomes the pickers'
    // start.
    EXPECT_EQ(run->main.sdStartFolder, stored == music ? music : "");
    // The changed LastDir must be what the exit saves.
    run->main.LastDir = stored + "/next";
    run->Exit();
    EXPECT_EQ(IniFile(folder.settings).ReadString("ProcessSettings", "LastDir", ""), stored + "/next");
  }
}

// Exits as the program does: each window's handler runs through
// RunReportingExceptions, and what it raises is shown in an error box. Returns the texts shown.
std::vector<std::string> ExitShowingErrors(test::ProgramRun& run) {
  std::vector<std::string> shown;
  SetUnhandledExceptionReporter([&](const std::string& text) { shown.push_back(text); });
  // Each handler runs separately, so the dialog still tries to save after the main window's save
  // fails, and each failure is reported once.
  RunReportingExceptions([&] { run.main.FormDestroy(); });
  RunReportingExceptions([&] { run.settings.FormDestroy(); });
  // Clears the reporter before `shown` goes out of scope.
  SetUnhandledExceptionReporter(nullptr);
  return shown;
}

TEST(SettingsFile, UnwritableFolderRaisesUnableToWriteAndTheExitGoesOn) {
  test::TempDir dir;
  std::string file = dir.Write("file", "x");
  // The program folder is a regular file, or does not exist.
  for (const std::string& program : {file, dir / "missing"}) {
    test::ProgramRun run(program, dir / "apps");
    // Loading from an unusable folder gives defaults and shows no message.
    run.Start();  // defaults, no message about the file
    EXPECT_EQ(run.main.window.Height(), 420);
    std::string expected = "Unable to write to " + program + "/Settings.ini";
    EXPECT_EQ(ExitShowingErrors(run), (std::vector<std::string>{expected, expected})) << program;
  }
}

TEST(SettingsFile, ReadOnlyProgramFolderRaisesUnableToWrite) {
  ProgramFolder folder;
  folder.dir.Write("program/Settings.ini", "[MainForm]\nHeight=500\n");
  auto run = folder.Run();
  run->Start();
  // Locked only after Start, so loading could read the file.
  ASSERT_EQ(::chmod(folder.program.c_str(), 0555), 0);
  // Without the rights that let root write into any folder.
  test::DroppedCapabilities unprivileged({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
  // Called outside RunReportingExceptions, the exception reaches the caller.
  try {
    run->main.FormDestroy();
    ADD_FAILURE() << "written";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + folder.settings);
  }
  EXPECT_THROW(run->settings.FormDestroy(), EIniFileException);
  // Neither failed save touched the file.
  EXPECT_EQ(test::ReadFile(folder.settings), "[MainForm]\nHeight=500\n");
}

// A Settings.ini without any write permission is the user's wish to keep it:
// the exit leaves it as it is, for root too, and tells the user.
TEST(SettingsFile, ReadOnlySettingsFileIsKeptAndRaisesUnableToWrite) {
  const struct {
    const char* who;
    bool dropRights;  // without the rights that let root write anything
  } cases[] = {{"root", false}, {"an ordinary user", true}};
  const std::string kept = "; mine\r\n[MainForm]\r\nHeight=500\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    ProgramFolder folder;
    folder.dir.Write("program/Settings.ini", kept);
    // The file loses every write bit.
    ASSERT_EQ(::chmod(folder.settings.c_str(), 0444), 0);
    std::optional<test::DroppedCapabilities> unprivileged;
    if (c.dropRights) unprivileged.emplace({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
    auto run = folder.Run();
    run->Start();
    EXPECT_EQ(run->main.window.Height(), 500);
    // Gives the exit something that would differ if it were saved.
    run->main.SG.SetColWidth(kColCue, 222);  // a change that would be saved

    std::string expected = "Unable to write to " + folder.settings;
    EXPECT_EQ(ExitShowingErrors(*run), (std::vector<std::string>{expected, expected}));
    EXPECT_EQ(test::ReadFile(folder.settings), kept);
    struct stat st {};
    ASSERT_EQ(::stat(folder.settings.c_str(), &st), 0);
    // The file's mode stays 0444; the exit does not lift the write protection.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder.program)) {
      entries.push_back(entry.path().filename());
    }
    std::sort(entries.begin(), entries.end());
    // The folder holds only the kept file and the verifier after the failed exit.
    EXPECT_EQ(entries, (std::vector<std::string>{"Settings.ini", "arcue"})) << "nothing left beside it";
  }
}

}  // namespace
}  // namespace kelvo
