/*
 * Tests for the settings dialog TfmSettings, run inside a ProgramRun whose FakeDesktop records
 * messages, error boxes, modal windows and folder-picker starts, and answers the pickers from
 * folderAnswers in turn. Changes in the dialog reach the main window's batch settings at once, but
 * reach Settings.ini only at exit. The dialog cannot be opened while a batch runs. The
 * file-manager entry can be added and removed repeatedly, and its Exec line is checked with
 * EntryKeys and ExecArguments, which read the entry the way the desktop-entry format does.
 */
#include "settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "joblist/keys.h"
#include "platform/text_lines.h"
#include "settings/desktop_entry.h"
#include "settings/ini_file.h"
#include "settings/program_fixture.h"

namespace kelvo {
namespace {

using test::ProgramFolder;

// Members start in declaration order, so folder_ exists before Run uses it, and the references
// bind to the run run_ already holds; the constructor then starts the program.
class SettingsDialog : public ::testing::Test {
 protected:
  SettingsDialog() { run_->Start(); }

  ProgramFolder folder_;
  std::unique_ptr<test::ProgramRun> run_ = folder_.Run();
  TfmSettings& dialog_ = run_->settings;
  TfmMain& main_ = run_->main;
  test::FakeDesktop& desktop_ = run_->desktop;
};

TEST_F(SettingsDialog, SynchronizeBoxSteersColumnOne) {
  // Gives column 1 a width that differs from the one synchronising would give it.
  main_.SG.SetColWidth(kColCue, 100);
  dialog_.chbSynhronize.SetChecked(false);
  EXPECT_FALSE(main_.SyncColumns);
  EXPECT_EQ(main_.SG.ColWidth(kColCue), 100) << "unchecking changes no width";
  // With synchronising off, a resize leaves column 1 alone.
  main_.FormResize();
  EXPECT_EQ(main_.SG.ColWidth(kColCue), 100);
  dialog_.chbSynhronize.SetChecked(true);
  EXPECT_TRUE(main_.SyncColumns);
  // 800 minus the 335 of the other columns minus the "Result" column.
  EXPECT_EQ(main_.SG.ColWidth(kColCue), test::kGridClientWidth - 335 - kResultColWidth)
      << "column 1 fills the grid at once";
}

// The dialog is open (F2): the user picks the user folder and a report
// folder and closes it. The batch run reads the controls, so the next batch
// sees the change; the file changes only at exit.
TEST_F(SettingsDialog, ChangesTakeEffectAtOnceAndReachTheFileAtExit) {
  std::string reports = folder_.dir.MakeDir("all reports");
  // The first pick is cancelled (nullopt) and the second returns the report folder.
  desktop_.folderAnswers = {std::nullopt, reports};
  // Stands in for the modal loop: the user's actions run here, and the kCancel result does not
  // undo them.
  desktop_.onShowModal = [&](ModalWindow window) {
    EXPECT_EQ(window, ModalWindow::kSettings);
    dialog_.window.SetVisible(true);
    dialog_.rgPlaceLog.SetItemIndex(1);
    dialog_.LogDirNameButtonClick();  // cancelled
    // A cancelled pick leaves the folder field at the program folder.
    EXPECT_EQ(dialog_.LogDirName.Text(), folder_.program);
    dialog_.LogDirNameButtonClick();
    dialog_.chbSound.SetChecked(false);
    EXPECT_TRUE(dialog_.chbCTDB.Checked());
    dialog_.chbCTDB.SetChecked(false);
    dialog_.btCloseClick();
    EXPECT_FALSE(dialog_.window.Visible());
    return ModalResult::kCancel;
  };
  main_.FormKeyDown(kKeyF2, false);
  ASSERT_EQ(desktop_.modalShown.size(), 1u);
  // Both pickers start from the folder the field shows, which is still the program folder each
  // time.
  EXPECT_EQ(desktop_.folderStarts, (std::vector<std::string>{folder_.program, folder_.program}));
  EXPECT_EQ(main_.fmSettings->rgPlaceLog.ItemIndex(), 1);
  EXPECT_EQ(main_.fmSettings->LogDirName.Text(), reports);
  EXPECT_FALSE(main_.fmSettings->chbSound.Checked());
  // CurrentBatchSettings reads the dialog's controls, so the next batch sees the unticked box.
  EXPECT_FALSE(main_.CurrentBatchSettings().ctdb);
  // The program writes no file before exit.
  EXPECT_FALSE(std::filesystem::exists(folder_.settings));

  run_->Exit();
  IniFile ini(folder_.settings);
  EXPECT_EQ(ini.ReadInteger("ProcessSettings", "LogMode", -9), 1);
  EXPECT_EQ(ini.ReadString("ProcessSettings", "DirForLog", ""), reports);
  EXPECT_FALSE(ini.ReadBool("ProcessSettings", "EnableSound", true));
  EXPECT_FALSE(ini.ReadBool("ProcessSettings", "CheckCTDB", true));
}

// "Skip albums checked within N days": the days count only while ticked and
// a number from 1 to 9999; they reach Settings.ini and come back from it.
TEST_F(SettingsDialog, SkipDaysCountOnlyTickedAndInRange) {
  // 0 means the skip is off: unticked, outside 1 to 9999, empty, or text that is not a whole
  // number.
  struct Case {
    bool ticked;
    std::string days;
    int stored;
  } cases[] = {{false, "30", 0},   {true, "30", 30}, {true, "1", 1},      {true, "9999", 9999}, {true, "0", 0},
               {true, "10000", 0}, {true, "", 0},    {true, "7 days", 0}, {true, "-3", 0}};
  for (const Case& c : cases) {
    dialog_.chbSkipRecent.SetChecked(c.ticked);
    dialog_.edSkipDays.SetText(c.days);
    BatchSettings settings;
    dialog_.ApplyTo(settings);
    EXPECT_EQ(settings.skipCheckedWithinDays, c.stored) << c.ticked << " " << c.days;
  }
  // A folder with no Settings.ini shows the default of the box.
  ProgramFolder fresh;
  auto first = fresh.Run();
  first->Start();
  EXPECT_FALSE(first->settings.chbSkipRecent.Checked()) << "off by default";
  EXPECT_EQ(first->main.CurrentBatchSettings().skipCheckedWithinDays, 0);

  dialog_.chbSkipRecent.SetChecked(true);
  dialog_.edSkipDays.SetText("14");
  // The exit writes the 14 set just before it.
  run_->Exit();
  EXPECT_EQ(IniFile(folder_.settings).ReadInteger("ProcessSettings", "SkipCheckedWithinDays", -1), 14);
  // A second run on the same folder must load what the exit saved.
  auto again = folder_.Run();
  again->Start();
  EXPECT_TRUE(again->settings.chbSkipRecent.Checked());
  EXPECT_EQ(again->settings.edSkipDays.Text(), "14");
  EXPECT_EQ(again->main.CurrentBatchSettings().skipCheckedWithinDays, 14);
}

TEST_F(SettingsDialog, NotShownDuringABatch) {
  // Both ways of opening the dialog are refused while a batch runs.
  main_.BatchRunning = true;
  main_.FormKeyDown(kKeyF2, false);
  main_.btSettingsClick();
  EXPECT_TRUE(desktop_.modalShown.empty());
}

TEST_F(SettingsDialog, AddTwiceGivesTheSameEntryRemoveTwiceSaysSoTwice) {
  std::string entry = folder_.applications + "/QV_KelvoTest.desktop";
  dialog_.btAddRegClick();
  std::string first = test::ReadFile(entry);
  // A second add rewrites the entry with identical content.
  dialog_.btAddRegClick();
  EXPECT_EQ(test::ReadFile(entry), first);
  EXPECT_NE(first.find("MimeType=inode/directory;\n"), std::string::npos);
  dialog_.btDelRegClick();
  EXPECT_FALSE(std::filesystem::exists(entry));
  // Removing an entry that is already gone still reports success.
  dialog_.btDelRegClick();

  std::vector<std::string> texts;
  for (const auto& m : desktop_.messages) {
    EXPECT_EQ(m.caption, "Message");
    EXPECT_EQ(m.icon, MessageIcon::kInformation);
    texts.push_back(m.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Added to the file manager!", "Added to the file manager!",
                                             "Removed from the file manager!", "Removed from the file manager!"}));
  EXPECT_TRUE(desktop_.errors.empty());
}

TEST(SettingsDialogEntry, WriteFailureShowsAnErrorAndNoConfirmation) {
  ProgramFolder folder;
  // A regular file where the applications folder's parent should be, so the entry cannot be
  // created.
  std::string file = folder.dir.Write("not a folder", "x");
  test::ProgramRun run(folder.program, file + "/applications");
  run.Start();
  run.settings.btAddRegClick();
  EXPECT_TRUE(run.desktop.messages.empty());
  ASSERT_EQ(run.desktop.errors.size(), 1u);
  // rfind from position 0 is a prefix test; the system's reason follows the ": ".
  EXPECT_EQ(run.desktop.errors[0].rfind("Unable to write to " + file + "/applications/QV_KelvoTest.desktop: ", 0), 0u)
      << run.desktop.errors[0];
  // Removal still confirms although no entry was ever written.
  run.settings.btDelRegClick();
  ASSERT_EQ(run.desktop.messages.size(), 1u);
  EXPECT_EQ(run.desktop.messages[0].text, "Removed from the file manager!");
}

TEST(UserApplicationsFolder, FollowsXdgDataHome) {
  // The strings are copied because setenv may invalidate what getenv returned.
  const char* savedData = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  std::string keepData = savedData ? savedData : "", keepHome = savedHome ? savedHome : "";
  ::setenv("HOME", "/home/u", 1);
  // Only an absolute XDG_DATA_HOME is used, with its trailing slash dropped. Empty, relative and
  // unset values all fall back to HOME's .local/share.
  const std::pair<const char*, const char*> cases[] = {
      {"/data/", "/data/applications"},
      {"", "/home/u/.local/share/applications"},
      {"relative/data", "/home/u/.local/share/applications"},
      {nullptr, "/home/u/.local/share/applications"},
  };
  for (const auto& [data, expected] : cases) {
    if (data) {
      ::setenv("XDG_DATA_HOME", data, 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(UserApplicationsFolder(), expected) << (data ? data : "unset");
  }
  // Restores both variables, so later tests see the environment they started with.
  savedData ? ::setenv("XDG_DATA_HOME", keepData.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  savedHome ? ::setenv("HOME", keepHome.c_str(), 1) : ::unsetenv("HOME");
}

// A reader of desktop entries after the format's own rules: the string
// escapes of a value first, then the quoting of the Exec line, then the
// field codes.
std::map<std::string, std::string> EntryKeys(const std::string& text) {
  // Only keys in the [Desktop Entry] group are kept, split at the first '='. A later duplicate
  // replaces an earlier one.
  std::map<std::string, std::string> keys;
  bool inEntry = false;
  for (const std::string& line : SplitLines(text)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    auto eq = line.find('=');
    if (!inEntry || eq == std::string::npos) continue;
    std::string value;
    for (size_t i = eq + 1; i < line.size(); ++i) {
      // A backslash at the very end of a line is kept as it is.
      if (line[i] != '\\' || i + 1 == line.size()) {
        value += line[i];
        continue;
      }
      char next = line[++i];
      switch (next) {
        case 's':
          value += ' ';
          break;
        case 'n':
          value += '\n';
          break;
        case 't':
          value += '\t';
          break;
        case 'r':
          value += '\r';
          break;
        case '\\':
          value += '\\';
          break;
        // Other escapes keep their backslash, so ExecArguments can apply the Exec quoting rules to
        // them.
        default:  // left for the quoting rules
          value += '\\';
          value += next;
      }
    }
    keys[line.substr(0, eq)] = value;
  }
  return keys;
}

// The program's argument vector for an Exec value opened on one folder.
std::vector<std::string> ExecArguments(const std::string& exec, const std::string& folder) {
  // Splits on unquoted spaces. Inside double quotes a backslash escapes only ", `, $ and \. Then
  // %f becomes the folder as one whole argument, and %% becomes %.
  std::vector<std::string> raw;
  std::string current;
  bool quoted = false, inArgument = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() && std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
        current += exec[++i];
      } else {
        current += c;
      }
    } else if (c == ' ') {
      // Runs of spaces make no empty arguments, but a quoted "" sets inArgument and yields one.
      if (inArgument) raw.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      inArgument = true;
      if (c == '"') {
        quoted = true;
      } else {
        current += c;
      }
    }
  }
  EXPECT_FALSE(quoted) << "unterminated quote in " << exec;
  if (inArgument) raw.push_back(current);

  std::vector<std::string> args;
  for (const std::string& arg : raw) {
    // %f counts only as a whole argument; inside a longer one it would be flagged as stray.
    if (arg == "%f") {
      args.push_back(folder);
      continue;
    }
    std::string expanded;
    for (size_t i = 0; i < arg.size(); ++i) {
      EXPECT_TRUE(arg[i] != '%' || (i + 1 < arg.size() && arg[i + 1] == '%')) << "stray field code in " << arg;
      expanded += arg[i];
      // Skips the second '%' of "%%".
      if (arg[i] == '%') ++i;
    }
    args.push_back(expanded);
  }
  return args;
}

TEST(DesktopEntry, ExecStartsTheProgramWithTheFolderAsOneArgument) {
  // Paths with spaces, quotes, $, backticks, backslashes, %, a tab, a line break and shell
  // characters, each of which must reach the program as part of one argument.
  const std::string programFolders[] = {
      "/opt/kelvo",
      "/home/me/my programs/kelvo tester",
      "/odd/\"quoted\" 'single' $HOME `date` back\\slash/100% done %f/tab\there",
      "/line\nbreak/~;&|<>*?#()",
  };
  const std::string folder = "/music/My Album (1999) $5 \"live\"";
  for (const std::string& program : programFolders) {
    std::string text = DesktopEntryText(program);
    auto keys = EntryKeys(text);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Open with QV_KelvoTest");
    EXPECT_EQ(keys["MimeType"], "inode/directory;");
    EXPECT_EQ(ExecArguments(keys["Exec"], folder), (std::vector<std::string>{program + "/QV_KelvoTest", folder}))
        << text;
    // One Exec line: a line break in the path is escaped.
    EXPECT_EQ(SplitLines(text).size(), 7u) << text;
  }
}

}  // namespace
}  // namespace kelvo
