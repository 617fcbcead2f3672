/*
 * Tests of the main window's shell: the start-up checks for libraries and the verifier, the first
 * counters, the command-line folder scanned on first activation, the info box, the side-panel
 * button, the Low priority box, the keyboard, when Start and Stop are enabled, Space on the grid,
 * start-up problems shown in the status line, and what is refused while a batch runs. Each test
 * drives a TfmMain over a FakeDesktop, which records message boxes, modal windows, close requests
 * and file or folder dialogs instead of showing them. The WindowTest fixture supplies the
 * temporary folder, the Album helper and a headless message loop.
 */
#include <gtest/gtest.h>

#include <set>

#include "joblist/keys.h"
#include "joblist/window_fixture.h"

namespace kelvo {
namespace {

using test::FakeDesktop;

// One start-up scenario: which library names the loader resolves, whether an "arcue" file is
// written into the program folder, and the file names the expected messages name, in the order
// they must appear.
struct StartupCase {
  const char* what;
  std::set<std::string> present;  // library names the loader finds
  bool verifier;
  std::vector<std::string> missing;  // the files named by messages, in order
};

// The messages the start-up checks show in a fresh program folder.
std::vector<std::string> StartupMessages(const StartupCase& c, bool& terminated) {
  // A fresh program folder for each case, so a verifier written for one case cannot leak into the
  // next.
  test::TempDir folder;
  if (c.verifier) folder.Write("arcue", "#!/bin/sh\n");
  // The loader lambda gives a full path only for names in present and an empty string for every
  // other name, which is how a case makes a library missing.
  StartInfo start{folder.Path(), "", [&](const std::string& where, const std::string& name) {
                    return c.present.count(name) ? where + "/" + name : std::string();
                  }};
  FakeDesktop fake;
  TfmMain window(fake, start);
  window.FormCreate();
  // VerifierPath is expected to be folder/arcue even in the cases where that file was never
  // written.
  EXPECT_EQ(window.VerifierPath, folder / "arcue");
  std::vector<std::string> texts;
  for (const auto& m : fake.messages) {
    EXPECT_EQ(m.caption, "") << "a plain message box";
    std::string text = m.text;
    // Only the first occurrence of the temporary folder's path is replaced by "<folder>", so the
    // expected texts do not depend on where the folder was made.
    auto at = text.find(folder.Path());
    if (at != std::string::npos) text.replace(at, folder.Path().size(), "<folder>");
    texts.push_back(text);
  }
  terminated = fake.terminated;
  return texts;
}

// The messages come in a fixed order, libFLAC, wavpack, MACDll, then the verifier; "libFLAC.so.8"
// is accepted in place of "libFLAC.so.12", and a missing libFLAC is always named by the ".so.12"
// soname.
TEST(StartupChecks, EveryMissingFileGetsItsMessageInOrder) {
  const char* all[] = {"libFLAC.so.12", "libwavpack.so.1", "libMACDll.so"};
  const StartupCase cases[] = {
      {"all there", {all[0], all[1], all[2]}, true, {}},
      {"older libFLAC soname", {"libFLAC.so.8", all[1], all[2]}, true, {}},
      {"verifier missing", {all[0], all[1], all[2]}, false, {"arcue"}},
      {"two libraries missing", {all[1]}, true, {all[0], all[2]}},
      {"nothing there", {}, false, {all[0], all[1], all[2], "arcue"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (const std::string& name : c.missing) {
      // The verifier's message starts with "File not found" and a library's with its own name,
      // e.g. "libMACDll.so not found\r\n<folder>/libMACDll.so\r\nApplication will be terminated".
      std::string head = name == "arcue" ? "File not found" : name + " not found";
      expected.push_back(head + "\r\n<folder>/" + name + "\r\nApplication will be terminated");
    }
    bool terminated = false;
    EXPECT_EQ(StartupMessages(c, terminated), expected) << c.what;
    // The program must end exactly when at least one message was shown; with everything present
    // there is neither a message nor an end.
    EXPECT_EQ(terminated, !expected.empty()) << c.what;
  }
}

class StartupState : public test::WindowTest {};

TEST_F(StartupState, CountersStartAtZero) {
  window_.FormCreate();
  EXPECT_EQ(window_.SelectedCount, 0);
  // CurrentRow starts at 1 because row 0 is the header.
  EXPECT_EQ(window_.CurrentRow, 1);
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 0");
  EXPECT_EQ(window_.SBGrid.PanelText(1), "Done: 0");
  EXPECT_EQ(window_.ProgramFolder, dir_.Path());
}

class Shell : public test::WindowTest {};

// A dialog closing triggers FormActivate again; only the first call may scan, or the album would
// appear twice. Three rows are the header, the one album and the entry row.
TEST_F(Shell, FirstActivationScansTheCommandLineFolderOnce) {
  std::string cue = Album("music/a");
  TfmMain started(desktop_, {dir_.Path(), dir_ / "music/"});
  started.FormActivate();
  started.FormActivate();  // a dialog closed
  ASSERT_EQ(started.SG.RowCount(), 3);
  EXPECT_EQ(started.SG.CellText(kColCue, 1), cue);
  // LastDir drops the trailing slash of the argument "music/".
  EXPECT_EQ(started.LastDir, dir_ / "music");
  EXPECT_EQ(desktop_.Cursor(), CursorShape::kDefault);
}

// A missing folder adds no rows (header and entry row only) but is still remembered as the place
// to start the next dialog.
TEST_F(Shell, CommandLineArgumentThatIsNoFolderStillBecomesLastDir) {
  TfmMain started(desktop_, {dir_.Path(), dir_ / "nothing"});
  started.FormActivate();
  EXPECT_EQ(started.SG.RowCount(), 2);
  EXPECT_EQ(started.LastDir, dir_ / "nothing");
}

TEST_F(Shell, InfoBoxHasFiveLines) {
  window_.btInfoClick();
  ASSERT_EQ(desktop_.messages.size(), 1u);
  EXPECT_EQ(desktop_.messages[0].caption, "Info");
  EXPECT_EQ(desktop_.messages[0].icon, MessageIcon::kInformation);
  // Both rules in the box are 33 dashes.
  std::string rule(33, '-');
  EXPECT_EQ(desktop_.messages[0].text, "Kelvo Tester v 1.0.1\r\n" + rule + "\r\nGUI for console app. \"arcue\"\r\n" +
                                           rule + "\r\nKelvo Tester developers, 2026");
}

// Each click flips the panel's visibility and then sets the caption from the new state: "<<" when
// hidden, ">>" when shown, whatever the caption was before.
TEST_F(Shell, SidePanelButtonCaptionFollowsThePanelAfterEachClick) {
  // The stored setting may show the panel while the caption still reads "<<".
  window_.pnlRight.SetVisible(true);
  EXPECT_EQ(window_.btShowPanel.Caption(), "<<");
  window_.btShowPanelClick();
  EXPECT_FALSE(window_.pnlRight.Visible());
  EXPECT_EQ(window_.btShowPanel.Caption(), "<<");
  window_.btShowPanelClick();
  EXPECT_TRUE(window_.pnlRight.Visible());
  EXPECT_EQ(window_.btShowPanel.Caption(), ">>");
}

TEST_F(Shell, LowPriorityBoxSetsTheWorkerPriority) {
  window_.chbIdle.SetChecked(true);
  EXPECT_EQ(window_.WaveOut->WorkerPriority(), TThreadPriority::tpIdle);
  window_.chbIdle.SetChecked(false);
  EXPECT_EQ(window_.WaveOut->WorkerPriority(), TThreadPriority::tpNormal);
}

// Every case gets a fresh window with two rows, k1 with its image (ticked) and k2 without
// (unticked), and row 1 current; settings lists the modal windows the key must open.
TEST_F(Shell, KeyTable) {
  struct Case {
    const char* what;
    int key;
    bool ctrl, gridFocused;
    std::vector<ModalWindow> settings;
    int closes;
    bool stop, panel, cleared, removedSelected, removedUnchecked;
  } cases[] = {
      {"F1 about", kKeyF1, false, false, {ModalWindow::kAbout}, 0, false, false, false, false, false},
      {"F2 settings", kKeyF2, false, false, {ModalWindow::kSettings}, 0, false, false, false, false, false},
      {"Ctrl+F2 settings too", kKeyF2, true, false, {ModalWindow::kSettings}, 0, false, false, false, false, false},
      {"Esc closes", kKeyEscape, false, false, {}, 1, false, false, false, false, false},
      {"Ctrl+P stops", kKeyP, true, false, {}, 0, true, false, false, false, false},
      {"P alone nothing", kKeyP, false, false, {}, 0, false, false, false, false, false},
      {"Ctrl+B side panel", kKeyB, true, false, {}, 0, false, true, false, false, false},
      {"Ctrl+R clears", kKeyR, true, false, {}, 0, false, false, true, false, false},
      {"Del in the grid", kKeyDelete, false, true, {}, 0, false, false, false, true, false},
      {"Ctrl+Del in the grid", kKeyDelete, true, true, {}, 0, false, false, false, false, true},
      {"Del elsewhere nothing", kKeyDelete, false, false, {}, 0, false, false, false, false, false},
      {"Ctrl+Del elsewhere nothing", kKeyDelete, true, false, {}, 0, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    FakeDesktop fake;
    TfmMain w(fake, {dir_.Path(), ""});
    w.AppendJob(Album("k1"));         // checked
    w.AppendJob(Album("k2", false));  // unchecked
    w.SG.SetCurrentCell(1, 1);
    w.SG.SetFocused(c.gridFocused);
    w.FormKeyDown(c.key, c.ctrl);
    EXPECT_EQ(fake.modalShown, c.settings) << c.what;
    EXPECT_EQ(fake.closeRequests, c.closes) << c.what;
    EXPECT_EQ(w.StopPressed, c.stop) << c.what;
    EXPECT_EQ(w.pnlRight.Visible(), c.panel) << c.what;
    // Four rows are header, k1, k2 and the entry row; clearing leaves two, and removing either the
    // current row or the unticked row leaves three, the bool subtracting as 1.
    int expectedRows = c.cleared ? 2 : 4 - (c.removedSelected || c.removedUnchecked);
    EXPECT_EQ(w.SG.RowCount(), expectedRows) << c.what;
    if (c.removedSelected) {
      EXPECT_EQ(w.SG.CellText(kColCue, 1), dir_ / "k2.cue") << c.what;
    }
    if (c.removedUnchecked) {
      // Ctrl+Del removes k2, the unticked row, so k1 moves nowhere and stays in row 1.
      EXPECT_EQ(w.SG.CellText(kColCue, 1), dir_ / "k1.cue") << c.what;
    }
  }
}

// Start is enabled with rows in the grid and no batch (without a ticked row
// it says so); Stop during a batch and during a folder search, which it ends.
TEST_F(Shell, StartAndStopAreEnabledWhenTheyWouldAct) {
  // The pair is (Start enabled, Stop enabled).
  auto states = [&] { return std::make_pair(window_.btCheck.Enabled(), window_.btStop.Enabled()); };
  EXPECT_EQ(states(), std::make_pair(false, false)) << "an empty grid";
  window_.AppendJob(Album("s1", false));
  EXPECT_EQ(states(), std::make_pair(true, false)) << "no ticked row";
  // Start stays enabled without a ticked row; clicking it only shows the message.
  window_.btCheckClick();
  ASSERT_EQ(desktop_.messages.size(), 1u);
  EXPECT_EQ(desktop_.messages[0].text, "Not selected file(s)!");
  window_.AppendJob(Album("s2"));
  EXPECT_EQ(states(), std::make_pair(true, false)) << "a ticked row";

  std::vector<std::pair<bool, bool>> duringSearch;
  Album("tree/s3");
  // The hook runs each time the loop is pumped inside the folder search, sampling the buttons
  // while the search is still going.
  loop_.SetHook([&] { duringSearch.push_back(states()); });
  desktop_.folderAnswers.push_back(dir_ / "tree");
  window_.btAddFolderClick();
  loop_.SetHook(nullptr);
  ASSERT_FALSE(duringSearch.empty());
  EXPECT_EQ(duringSearch.front(), std::make_pair(true, true)) << "during a search";
  EXPECT_EQ(states(), std::make_pair(true, false)) << "after the search";

  window_.SGHeaderCheckClick();  // all ticked: unticks them
  EXPECT_EQ(states(), std::make_pair(true, false)) << "all unticked";

  // After this removal no job row is left, so Start turns off as in an empty grid.
  window_.SG.SetSelection({1, 1, 1, 3});
  window_.RemoveSelectedRows();
  EXPECT_EQ(states(), std::make_pair(false, false)) << "every row removed";
  window_.AppendJob(Album("s4", false));
  // The only row, s4 without an image, is unticked, so this removal empties the grid again.
  window_.RemoveUncheckedRows();
  EXPECT_EQ(states(), std::make_pair(false, false)) << "the unticked rows removed";
}

// Space in the grid flips the current row's tick as a click on it would:
// the image is checked again, a batch keeps the ticks, and the entry row
// and keys outside the grid do nothing.
TEST_F(Shell, SpaceTogglesTheTickOfTheCurrentRow) {
  window_.AppendJob(Album("sp1"));
  window_.AppendJob(Album("sp2", false));
  struct Case {
    const char* what;
    int row;
    bool ctrl, focused, batch;
    bool ticked1, ticked2;
  };
  // The cases run one after another on the same window, so each expectation builds on the last:
  // the first unticks sp1, the second ticks it back, and the later ones must leave it ticked.
  const Case cases[] = {
      {"unticks the current row", 1, false, true, false, false, false},
      {"ticks it again", 1, false, true, false, true, false},
      {"an image not there stays unticked", 2, false, true, false, true, false},
      {"the entry row has no tick", 3, false, true, false, true, false},
      {"outside the grid nothing", 1, false, false, false, true, false},
      {"Ctrl+Space nothing", 1, true, true, false, true, false},
      {"during a batch nothing", 1, false, true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Column 3 is used to show that the tick column need not be the current one.
    window_.SG.SetCurrentCell(3, c.row);  // any cell of the row
    window_.SG.SetFocused(c.focused);
    // BatchRunning is set only around the key, so the next case starts without a batch.
    window_.BatchRunning = c.batch;
    window_.FormKeyDown(kKeySpace, c.ctrl);
    window_.BatchRunning = false;
    EXPECT_EQ(Checked(1), c.ticked1);
    EXPECT_EQ(Checked(2), c.ticked2);
    // After every key the checked rows, SelectedCount and the "Selected:" text must still agree,
    // and the entry row must stay empty.
    ExpectRowModel();
  }
  // Trying to tick sp2 checked its image again, which left kError in its image cell.
  EXPECT_EQ(window_.SG.CellText(kColImage, 2), kError);
}

// A folder the settings or the process log cannot go to is said at start in
// the status line, and stays there beside the count of a command-line
// folder's sheets; the program goes on.
TEST(StartupPlaces, ProblemsAreSaidInTheStatusLine) {
  test::TempDir folder;
  const std::string said = "Settings are not saved: /x: not a folder; No process log is written: /y: Read-only";
  // Run once without a command-line argument and once with an empty music folder.
  for (std::string argument : {std::string(), folder.MakeDir("music")}) {
    StartInfo start{folder.Path(), argument,
                    [](const std::string& where, const std::string& name) { return where + name; }};
    start.places.problems = {"Settings are not saved: /x: not a folder", "No process log is written: /y: Read-only"};
    FakeDesktop fake;
    TfmMain window(fake, start);
    // Written after the window is built but before FormCreate, which is when the verifier is
    // looked for.
    folder.Write("arcue", "");
    window.FormCreate();
    EXPECT_EQ(window.SB.PanelText(0), said);
    window.FormActivate();
    // With a folder argument the scan puts "Added: 0; " in front of the problems instead of
    // replacing them.
    EXPECT_EQ(window.SB.PanelText(0), argument.empty() ? said : "Added: 0; " + said);
    EXPECT_TRUE(fake.messages.empty());
  }
}

TEST_F(Shell, CtrlShiftOAddsAFolderAsCtrlODoes) {
  desktop_.folderAnswers.push_back(dir_.MakeDir("empty"));
  window_.FormKeyDown(kKeyO, true);  // Shift is not looked at
  EXPECT_EQ(window_.LastDir, dir_ / "empty");
}

// g1 is ticked and g2 unticked, and a file and a folder answer are queued so that any dialog
// opened by mistake would have something to act on.
TEST_F(Shell, GuardsWhileABatchRuns) {
  window_.AppendJob(Album("g1"));
  window_.AppendJob(Album("g2", false));
  window_.SG.SetCurrentCell(1, 1);
  window_.SG.SetFocused(true);
  window_.BatchRunning = true;
  desktop_.fileAnswers.push_back(Album("other"));
  desktop_.folderAnswers.push_back(dir_.Path());

  window_.btAddFileClick();
  window_.btAddFolderClick();
  window_.DDropDrop({Album("dropped"), dir_.Path()});
  window_.btClearClick();
  window_.btDelSelectedRowsClick();
  window_.btDelUncheckedClick();
  window_.mDelSelClick();
  window_.mDelUnchClick();
  // Each key is pressed both with and without Ctrl.
  for (int key : {kKeyDelete, kKeyR, kKeyO, kKeyF1, kKeyF2}) {
    window_.FormKeyDown(key, false);
    window_.FormKeyDown(key, true);
  }
  window_.btInfoClick();
  window_.AboutClick();
  window_.btSettingsClick();
  window_.btCloseClick();
  // A close request is refused while the batch runs.
  EXPECT_FALSE(window_.FormCloseQuery());
  window_.GridPopupPopup();

  // Nothing changed: four rows, one ticked, no box, dialog, modal window or close request.
  EXPECT_EQ(window_.SG.RowCount(), 4);
  EXPECT_EQ(window_.SelectedCount, 1);
  EXPECT_TRUE(desktop_.messages.empty());
  EXPECT_TRUE(desktop_.modalShown.empty());
  EXPECT_TRUE(desktop_.fileRequests.empty());
  EXPECT_TRUE(desktop_.folderStarts.empty());
  EXPECT_EQ(desktop_.closeRequests, 0);
  // The popup's delete entry is disabled while the batch runs.
  EXPECT_FALSE(window_.mDelSel.Enabled());

  // What still works: Stop, Low priority, the side panel.
  window_.FormKeyDown(kKeyP, true);
  window_.FormKeyDown(kKeyB, true);
  window_.chbIdle.SetChecked(true);
  EXPECT_TRUE(window_.StopPressed);
  EXPECT_TRUE(window_.pnlRight.Visible());
  EXPECT_EQ(window_.WaveOut->WorkerPriority(), TThreadPriority::tpIdle);

  window_.BatchRunning = false;
  // Once the batch is over, closing is allowed again.
  EXPECT_TRUE(window_.FormCloseQuery());
}

}  // namespace
}  // namespace kelvo
