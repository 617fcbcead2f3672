/*
 * Drives the job window through each way of adding sheets and checks the rows, counters, status
 * texts and LastDir that follow: direct appends, drops, the file and folder dialogs, the command
 * line and folder searches. Most tests share the WindowTest fixture's window_. Its fake desktop
 * answers dialogs from the queued fileAnswers and folderAnswers and records requests, cursors and
 * messages. Album writes a sheet under dir_ and returns its path, and JobPaths reads the job rows
 * back in order. The command-line test builds its own window for each case, since those arguments
 * go in through StartInfo when the window is constructed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "joblist/window_fixture.h"
#include "support/capabilities.h"

namespace kelvo {
namespace {

using test::FakeDesktop;

class AddingJobs : public test::WindowTest {};

TEST_F(AddingJobs, AppendJobFillsTheEntryRowAndAddsANewOne) {
  EXPECT_TRUE(window_.AppendJob(Album("a")));
  // Album("b", false) gives a row that reads "Error!" in yellow and stays unchecked, so only the
  // first row counts towards SelectedCount.
  EXPECT_TRUE(window_.AppendJob(Album("b", false)));
  // Row 0 is the header, so after two appends the jobs are rows 1 and 2 and the entry row has
  // moved down to row 3.
  ASSERT_EQ(JobPaths(), (std::vector<std::string>{dir_ / "a.cue", dir_ / "b.cue"}));
  EXPECT_TRUE(Checked(1));
  EXPECT_FALSE(Checked(2));
  EXPECT_EQ(window_.SG.CellText(kColImage, 1), "Name -> OK");
  EXPECT_EQ(window_.SG.CellColorAt(kColImage, 1), CellColor::kAqua);
  EXPECT_EQ(window_.SG.CellText(kColImage, 2), "Error!");
  EXPECT_EQ(window_.SG.CellColorAt(kColImage, 2), CellColor::kYellow);
  ExpectRowModel();
  EXPECT_EQ(window_.SelectedCount, 1);
}

// A sheet is in the grid once, whichever way its path is written; each
// adding command tells in the status line what it added and what was there.
TEST_F(AddingJobs, SheetsAlreadyInTheGridAreCountedNotAddedAgain) {
  std::string a = Album("music/a");
  std::string b = Album("music/b");
  window_.AppendJob(a);
  // Other text is put in panel 0 first, which shows that the first case's status was written by
  // its drop and not left over.
  window_.SB.SetPanelText(0, "selected path");
  // The cases run in order against one window, so each status depends on what earlier cases left.
  // After the drop adds b, the dialog's b is already there, and the folder search finds a, b and
  // the new c, giving "Added: 1, Already there: 2".
  const struct {
    const char* what;
    std::function<void()> add;
    std::string status;
  } cases[] = {
      {"the same path", [&] { window_.DDropDrop({a}); }, "Added: 0, Already there: 1"},
      {"dots and doubled slashes",
       [&] {
         // The first path comes down to music/b.cue, which is new; the second comes down to
         // music/a.cue, which was added above.
         window_.DDropDrop({dir_ / "music/./b.cue", dir_ / "music//a.cue"});
       },
       "Added: 1, Already there: 1"},
      {"the file dialog",
       [&] {
         desktop_.fileAnswers.push_back(b);
         window_.btAddFileClick();
       },
       "Added: 0, Already there: 1"},
      {"a folder search",
       [&] {
         // Created just before the search, so c is the only sheet new to the grid.
         Album("music/c");
         desktop_.folderAnswers.push_back(dir_ / "music");
         window_.btAddFolderClick();
       },
       "Added: 1, Already there: 2"},
  };
  for (const auto& c : cases) {
    c.add();
    EXPECT_EQ(window_.SB.PanelText(0), c.status) << c.what;
  }
  EXPECT_EQ(JobPaths(), (std::vector<std::string>{a, b, dir_ / "music/c.cue"}));
  ExpectRowModel();
  EXPECT_EQ(window_.SelectedCount, 3);

  // A relative path counts from the current folder; ".." is kept as written,
  // since a linked folder gives it another meaning.
  std::string linked = dir_ / "music/c/../a.cue";
  // Until now music/c was only the stem of c.cue. Making it a real folder lets the path with ".."
  // reach a file, and because that path is kept as written, it is not matched with a's row.
  dir_.MakeDir("music/c");
  window_.DDropDrop({linked});
  EXPECT_EQ(window_.SB.PanelText(0), "Added: 1");
}

// A sheet named on the command line is added as one from the file dialog; a
// folder is searched as before, also one whose name ends in ".cue". Every
// argument counts (a file manager passes all that was dropped on the
// launcher); a single folder becomes LastDir, of several none does.
TEST_F(AddingJobs, CommandLineNamesSheetsAndFolders) {
  std::string sheet = Album("cl/one");
  std::string second = Album("cl/two");
  std::string cueFolder = dir_.MakeDir("cl/folder.cue");
  Album("cl/folder.cue/inner");
  std::string gone = dir_ / "cl/gone.cue";
  std::string x = Album("f1/x"), y = Album("f2/y");
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> rows;
    std::string lastDir;
    std::vector<std::string> messages;
    std::string status;
  } cases[] = {
      {"a sheet", {sheet}, {sheet}, "", {}, "Added: 1"},
      {"a folder named .cue", {cueFolder}, {dir_ / "cl/folder.cue/inner.cue"}, cueFolder, {}, "Added: 1"},
      {"a missing sheet", {gone}, {}, "", {"File not found\r\n" + gone}, "Added: 0"},
      {"two sheets", {sheet, second}, {sheet, second}, "", {}, "Added: 2"},
      {"two folders", {dir_ / "f1", dir_ / "f2/"}, {x, y}, "", {}, "Added: 2"},
      {"a sheet, a folder, the sheet again",
       {second, cueFolder, second},
       {second, dir_ / "cl/folder.cue/inner.cue"},
       "",
       {},
       "Added: 2, Already there: 1"},
      {"missing sheets in one message",
       {gone, sheet, dir_ / "cl/gone2.cue"},
       {sheet},
       "",
       {"File not found\r\n" + gone + "\r\n" + dir_ / "cl/gone2.cue"},
       "Added: 1"},
  };
  // Each case gets a fresh desktop and window, so messages and rows cannot carry over from one
  // case to the next.
  for (const auto& c : cases) {
    FakeDesktop fake;
    StartInfo start;
    start.programFolder = dir_.Path();
    // The first argument goes in commandLineFolder and the rest go in moreCommandLineItems;
    // front() needs at least one argument, and every case has one.
    start.commandLineFolder = c.arguments.front();
    start.moreCommandLineItems.assign(c.arguments.begin() + 1, c.arguments.end());
    TfmMain w(fake, start);
    w.SG.SetClientWidth(800);
    w.FormActivate();
    std::vector<std::string> rows;
    // Rows 1 to RowCount()-2 are the jobs, skipping header row 0 and the empty entry row at the
    // end.
    for (int row = 1; row < w.SG.RowCount() - 1; ++row) rows.push_back(w.SG.CellText(kColCue, row));
    EXPECT_EQ(rows, c.rows) << c.what;
    EXPECT_EQ(w.LastDir, c.lastDir) << c.what;
    std::vector<std::string> messages;
    for (const auto& m : fake.messages) messages.push_back(m.text);
    EXPECT_EQ(messages, c.messages) << c.what;
    // Checked in every case, so the layout is shown to run for each kind of argument and not only
    // the first.
    EXPECT_EQ(w.SG.ColWidth(kColCue), 800 - 335 - kResultColWidth) << "the column layout ran: " << c.what;
    EXPECT_EQ(w.SB.PanelText(0), c.status) << c.what;
  }
}

TEST_F(AddingJobs, UnreadableSheetIsAddedAsAnErrorAndTheSearchGoesOn) {
  Album("tree/a");
  // The link adds a third .cue entry that can't be read as a sheet; the search must record it as a
  // row and still go on to z.
  ASSERT_EQ(::symlink("/proc/self/mem", (dir_ / "tree/locked.cue").c_str()), 0);
  Album("tree/z");
  desktop_.folderAnswers.push_back(dir_ / "tree");
  window_.btAddFolderClick();
  // Five rows: the header, three sheets and the entry row.
  ASSERT_EQ(window_.SG.RowCount(), 5);
  auto paths = JobPaths();
  // Indexes in JobPaths start at 0 while job rows start at 1. If the link were missing, find would
  // return end, giving 4, and the next assertion would fail.
  int locked = int(std::find(paths.begin(), paths.end(), dir_ / "tree/locked.cue") - paths.begin()) + 1;
  ASSERT_LE(locked, 3);
  EXPECT_EQ(window_.SG.CellText(kColImage, locked), "Error!");
  EXPECT_FALSE(Checked(locked));
  ExpectRowModel();
  // Only a and z count, because the error row is left unchecked.
  EXPECT_EQ(window_.SelectedCount, 2);
  EXPECT_EQ(desktop_.Cursor(), CursorShape::kDefault);
  EXPECT_FALSE(window_.SG.RedrawSuspended());
}

TEST_F(AddingJobs, FileDialogAddsOneSheet) {
  // Each click takes the next answer: the first click gets the sheet and the second gets a cancel,
  // which adds nothing.
  desktop_.fileAnswers.push_back(Album("one"));
  desktop_.fileAnswers.push_back(std::nullopt);  // cancelled
  window_.SG.SetClientWidth(800);
  window_.btAddFileClick();
  window_.btAddFileClick();
  EXPECT_EQ(JobPaths(), (std::vector<std::string>{dir_ / "one.cue"}));
  // Two requests show that the cancelled click also opened the dialog.
  ASSERT_EQ(desktop_.fileRequests.size(), 2u);
  EXPECT_EQ(desktop_.fileRequests[0].title, "Open CUE-file");
  ASSERT_EQ(desktop_.fileRequests[0].filters.size(), 1u);
  EXPECT_EQ(desktop_.fileRequests[0].filters[0].description, "CUE - file");
  EXPECT_EQ(desktop_.fileRequests[0].filters[0].pattern, "*.cue");
  EXPECT_EQ(window_.SG.ColWidth(kColCue), 800 - 335 - kResultColWidth);  // the column layout ran
}

// The sheets of a folder come before those of its subfolders, and each
// subfolder's whole tree comes before the next subfolder.
TEST_F(AddingJobs, FolderSearchOrder) {
  // Eight sheets spread over root, two subfolders, a deep chain and a long single path.
  for (auto name : {"root/r1", "root/r2", "root/A/a1", "root/A/deep/d1", "root/A/deep/d2", "root/B/b1", "root/B/b2",
                    "root/C/x/y/z/c1"}) {
    Album(name);
  }
  // Of these extra entries only UPPER.CUE becomes a row. The text file and the .bak are passed
  // over, and the empty folder named .cue adds nothing.
  dir_.Write("root/notes.txt", "x");
  dir_.Write("root/A/disc.cue.bak", "x");
  dir_.Write("root/B/UPPER.CUE", "FILE \"b1.flac\" WAVE\r\n");
  dir_.MakeDir("root/folder.cue");
  desktop_.folderAnswers.push_back(dir_ / "root");
  window_.btAddFolderClick();

  auto paths = JobPaths();
  // The eight albums plus UPPER.CUE make nine.
  ASSERT_EQ(paths.size(), 9u);
  // rel strips dir_ and its slash, and folderOf drops the file name, so dir_/root/A/deep/d1.cue
  // becomes root/A/deep.
  auto rel = [&](const std::string& p) { return p.substr(dir_.Path().size() + 1); };
  auto folderOf = [](const std::string& p) { return p.substr(0, p.rfind('/')); };
  // Folders in the order their sheets appear; no folder appears twice.
  std::vector<std::string> folders;
  for (const auto& p : paths) {
    std::string f = folderOf(rel(p));
    // Runs of sheets from one folder collapse to a single entry, so a folder listed twice here had
    // its sheets split.
    if (folders.empty() || folders.back() != f) folders.push_back(f);
  }
  std::vector<std::string> unique(folders);
  std::sort(unique.begin(), unique.end());
  // After sorting, std::unique returns end only when no entry repeats.
  EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "a folder's sheets are together";
  EXPECT_EQ(folders.front(), "root");
  // Each folder's tree is contiguous: once we leave a subtree we never return.
  for (size_t i = 0; i < folders.size(); ++i) {
    for (size_t j = i + 1; j < folders.size(); ++j) {
      for (size_t k = j + 1; k < folders.size(); ++k) {
        bool jOutside = folders[j].rfind(folders[i] + "/", 0) != 0;
        bool kInside = folders[k].rfind(folders[i] + "/", 0) == 0;
        EXPECT_FALSE(jOutside && kInside) << folders[i] << " resumed after " << folders[j];
      }
    }
  }
  EXPECT_EQ(window_.LastDir, dir_ / "root");
  EXPECT_EQ(desktop_.Cursor(), CursorShape::kDefault);
  ExpectRowModel();
}

TEST_F(AddingJobs, FolderDialogStartsWhereItWasLastAndCancelAddsNothing) {
  // The first dialog must open here and the second at the folder the first one returned.
  window_.sdStartFolder = "/start";
  desktop_.folderAnswers.push_back(dir_.MakeDir("first"));
  window_.btAddFolderClick();
  window_.btAddFolderClick();  // cancelled
  EXPECT_EQ(desktop_.folderStarts, (std::vector<std::string>{"/start", dir_ / "first"}));
  // Only the header and entry row remain: the chosen folder is empty and the second click added
  // nothing.
  EXPECT_EQ(window_.SG.RowCount(), 2);
  EXPECT_EQ(window_.LastDir, dir_ / "first");
}

TEST_F(AddingJobs, StopEndsASearchAndKeepsTheRowsFound) {
  for (int i = 0; i < 20; ++i) Album("many/s" + std::to_string(i));
  int entries = 0;
  // The hook counts calls made through loop_ while the search runs; the twelfth call presses Stop
  // partway through the twenty sheets.
  loop_.SetHook([&] {
    if (++entries == 12) window_.btStopClick();
  });
  desktop_.folderAnswers.push_back(dir_ / "many");
  window_.btAddFolderClick();
  // Minus the header and entry row. The bounds show that the stop took effect and that the rows
  // found before it were kept.
  int rows = window_.SG.RowCount() - 2;
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, 20);
  ExpectRowModel();
  EXPECT_EQ(desktop_.Cursor(), CursorShape::kDefault);
  EXPECT_FALSE(window_.SG.RedrawSuspended());

  loop_.SetHook(nullptr);  // the next search starts with the stop cleared
  desktop_.folderAnswers.push_back(dir_ / "many");
  window_.btAddFolderClick();
  // With the hook gone, all twenty are found. Earlier rows count as already there: for example, 11
  // kept rows give "Added: 9, Already there: 11".
  EXPECT_EQ(window_.SG.RowCount() - 2, 20);
  EXPECT_EQ(window_.SB.PanelText(0),
            "Added: " + std::to_string(20 - rows) + ", Already there: " + std::to_string(rows));
}

// The unreadable subfolder is passed over and the search goes on, whichever
// of the two subfolders it meets first: the file system decides the order in
// which a folder lists them.
TEST_F(AddingJobs, UnreadableSubfolderIsPassedOver) {
  const struct {
    const char* tree;
    const char* closed;
    const char* open;
  } cases[] = {{"t1", "one", "two"}, {"t2", "two", "one"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("unreadable: ") + c.closed);
    // Each case starts from an empty grid, so only its own tree's rows are compared.
    window_.btClearClick();
    std::string tree = c.tree;
    Album(tree + "/a");
    Album(tree + "/one/disc");
    Album(tree + "/two/disc");
    // Mode 0 takes every permission from the subfolder.
    ASSERT_EQ(::chmod((dir_ / (tree + "/" + c.closed)).c_str(), 0), 0);
    // Without the rights that let root list every folder.
    test::DroppedCapabilities unprivileged({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
    desktop_.folderAnswers.push_back(dir_ / tree);
    window_.btAddFolderClick();
    std::string found = dir_ / (tree + "/" + c.open + "/disc.cue");
    // The open subfolder's disc still follows the top folder's own sheet; the closed subfolder
    // gives no row.
    EXPECT_EQ(JobPaths(), (std::vector<std::string>{dir_ / (tree + "/a.cue"), found}));
    EXPECT_EQ(desktop_.Cursor(), CursorShape::kDefault);
    ExpectRowModel();
  }
}

TEST_F(AddingJobs, LinkedFolderLoopIsSearchedOnce) {
  Album("loop/a");
  // up leads back to dir_, which holds loop, so following it reaches a.cue again under a longer
  // path; one job row means it is added once.
  ASSERT_EQ(::symlink("..", (dir_ / "loop/up").c_str()), 0);
  desktop_.folderAnswers.push_back(dir_ / "loop");
  window_.btAddFolderClick();
  EXPECT_EQ(window_.SG.RowCount() - 2, 1);
}

TEST_F(AddingJobs, DropRules) {
  std::string mixed = Album("DISC");
  // The extension ".Cue" mixes letter cases, yet the drop still takes the file as a sheet.
  std::string renamed = dir_ / "DISC.Cue";
  ASSERT_EQ(::rename(mixed.c_str(), renamed.c_str()), 0);
  // A .cue.bak file with sheet content is left out, and so is the path to nothing.
  std::string bak = dir_.Write("disc.cue.bak", "FILE \"DISC.flac\" WAVE\r\n");
  std::string folder = dir_.MakeDir("dropped");
  Album("dropped/in");
  window_.SG.SetClientWidth(800);
  window_.DDropDrop({renamed, bak, folder, dir_ / "nowhere"});
  EXPECT_EQ(JobPaths(), (std::vector<std::string>{renamed, dir_ / "dropped/in.cue"}));
  // Several paths in one drop leave LastDir unset.
  EXPECT_EQ(window_.LastDir, "") << "several paths: LastDir stays";
  EXPECT_EQ(window_.SG.ColWidth(kColCue), 800 - 335 - kResultColWidth);

  // A single dropped folder sets both LastDir and the folder dialog's start.
  window_.DDropDrop({folder});
  EXPECT_EQ(window_.LastDir, folder);
  EXPECT_EQ(window_.sdStartFolder, folder);

  window_.DDropDrop({renamed});  // one sheet: LastDir stays
  EXPECT_EQ(window_.LastDir, folder);
  ExpectRowModel();
}

TEST_F(AddingJobs, DroppedSheetsCountWhenTheirImagesExist) {
  // d4 has no image, so three of the four rows are ticked, and the grid's status panel reports
  // that count.
  window_.DDropDrop({Album("d1"), Album("d2"), Album("d3"), Album("d4", false)});
  EXPECT_EQ(window_.SelectedCount, 3);
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 3");
  ExpectRowModel();
}

}  // namespace
}  // namespace kelvo
