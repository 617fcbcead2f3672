// The main window's view wiring, on the offscreen platform.
#include "gui/main_window_view.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QUrl>

#include "platform/message_loop.h"
#include "settings/ini_file.h"
#include "shown_window.h"

using namespace kelvo;

// Fixture wraps a shown 700 by 500 window. Press sends keys to whichever widget has focus, or to
// the view if none does, so shortcuts go through the normal focus path.
class MainWindowViewTest : public QObject {
  Q_OBJECT

  struct Fixture : test::ShownWindow {
    Fixture() : ShownWindow(700, 500) {}
    void FocusGrid() {
      view.Grid()->setFocus();
      QVERIFY(view.Grid()->hasFocus());
    }
    // Presses a key on whatever has the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus ? focus : &view, key, modifiers);
    }
  };

 private slots:
  // F2 opens one modal, Ctrl+B shows the side panel, and Ctrl+P presses Stop. For Ctrl+Shift+O an
  // empty answer is queued first, so the folder dialog comes back with nothing. Escape asks to
  // close.
  void ShortcutsReachTheWindow() {
    Fixture f;
    f.Press(Qt::Key_F2);
    QCOMPARE(f.desktop.modalShown.size(), size_t(1));
    f.Press(Qt::Key_B, Qt::ControlModifier);
    QVERIFY(f.window.pnlRight.Visible());
    QVERIFY(f.view.SidePanel()->isVisible());
    QCOMPARE(f.view.Button(f.window.btShowPanel)->text(), QString(">>"));
    f.Press(Qt::Key_P, Qt::ControlModifier);
    QVERIFY(f.window.StopPressed);
    f.desktop.folderAnswers.push_back(std::nullopt);
    f.Press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.desktop.folderStarts.size(), size_t(1));
    f.Press(Qt::Key_Escape);
    QCOMPARE(f.desktop.closeRequests, 1);
  }

  // While a button has focus, neither Delete nor Ctrl+Delete changes the row count.
  void DeleteKeysOnlyWithTheGridFocused() {
    Fixture f;
    f.window.AppendJob(f.Album("a"));
    f.window.AppendJob(f.Album("b", false));
    f.window.AppendJob(f.Album("c"));
    f.view.Button(f.window.btCheck)->setFocus();
    f.Press(Qt::Key_Delete);
    f.Press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.window.SG.RowCount(), 5);

    f.FocusGrid();
    // With the grid focused, Ctrl+Delete removes the unchecked row "b" and Delete removes the
    // current row "a". Row 1 then holds c.cue.
    f.Press(Qt::Key_Delete, Qt::ControlModifier);  // the unchecked row "b"
    QCOMPARE(f.window.SG.RowCount(), 4);
    f.window.SG.SetCurrentCell(1, 1);
    f.Press(Qt::Key_Delete);  // the current row "a"
    QCOMPARE(f.window.SG.RowCount(), 3);
    QCOMPARE(f.window.SG.CellText(kColCue, 1), f.dir / "c.cue");

    // During a batch, Delete is ignored.
    f.window.BatchRunning = true;
    f.Press(Qt::Key_Delete);
    QCOMPARE(f.window.SG.RowCount(), 3);
  }

  // Space flips the current row's tick once, whichever of its cells is
  // current (the check box cell's own toggle does not add a second flip).
  void SpaceInTheGridTogglesTheCurrentRow() {
    Fixture f;
    f.window.AppendJob(f.Album("a"));
    f.FocusGrid();
    // Two presses on each column must bring the tick back. The window's state and the Qt model's
    // check role must agree.
    for (int col : {kColCheck, kColUnpack}) {
      f.window.SG.SetCurrentCell(col, 1);
      f.Press(Qt::Key_Space);
      QVERIFY(!f.window.SG.ReadCheckBox(kColCheck, 1).checked);
      QCOMPARE(f.window.SelectedCount, 0);
      f.Press(Qt::Key_Space);
      QVERIFY(f.window.SG.ReadCheckBox(kColCheck, 1).checked);
      QCOMPARE(f.view.Grid()->model()->index(0, kColCheck).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }
  }

  // A stored size too large for the screen (or none any screen can show)
  // opens fitted onto the screen, and the exit writes back what was shown.
  void StoredSizeIsFittedOntoTheScreen() {
    // The first case is the largest 32-bit int. Both cases must open inside the screen's available
    // area, and the exit must write the shown size back to the ini file.
    const struct {
      const char* height;
      const char* width;
    } cases[] = {{"2147483647", "2147483647"}, {"3000", "5000"}};
    for (const auto& c : cases) {
      test::TempDir dir;
      dir.Write("Settings.ini", std::string("[MainForm]\nHeight=") + c.height + "\nWidth=" + c.width + "\n");
      test::FakeDesktop desktop;
      TfmMain window(desktop, test::ProgramIn(dir.Path()));
      window.FormCreate();
      MainWindowView view(window);
      view.ShowCentred();
      QVERIFY(QTest::qWaitForWindowExposed(&view));
      QRect area = view.screen()->availableGeometry();
      QVERIFY2(area.contains(view.frameGeometry()), c.width);
      QCOMPARE(window.window.Width(), view.width());
      QCOMPARE(window.window.Height(), view.height());
      window.FormDestroy();
      IniFile ini(dir / "Settings.ini");
      QCOMPARE(ini.ReadInteger("MainForm", "Width", -1), view.width());
      QCOMPARE(ini.ReadInteger("MainForm", "Height", -1), view.height());
    }
  }

  void DropOnTheWindowAddsSheetsAndFolders() {
    Fixture f;
    std::string cue = f.Album("dropped");
    std::string folder = f.dir.MakeDir("sub");
    f.dir.Write("sub/in.cue", "FILE \"in.flac\" WAVE\r\n");
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(cue)), QUrl::fromLocalFile(QString::fromStdString(folder))});
    // The point lies over the memo, a child widget, yet the events go to the view. The enter event
    // must be accepted first.
    QPoint at = f.view.Memo()->geometry().center();  // over a child widget
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.view, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.view, &drop);
    QCOMPARE(f.window.SG.RowCount(), 4);
    QCOMPARE(f.view.Grid()->model()->rowCount(), 3);
    // The folder's sheet lands in row 2, after the dropped sheet.
    QCOMPARE(f.window.SG.CellText(kColCue, 2), f.dir / "sub/in.cue");
  }

  // Clicking the check box cell unticks the row and updates the "Selected" panel. During a batch
  // the same click changes nothing, and the model still reports Unchecked.
  void CheckBoxClickOnTheGrid() {
    Fixture f;
    f.window.AppendJob(f.Album("a"));
    QCOMPARE(f.window.SelectedCount, 1);
    QTableView* grid = f.view.Grid();
    QRect cell = grid->visualRect(grid->model()->index(0, kColCheck));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(f.window.SelectedCount, 0);
    QVERIFY(!f.window.SG.ReadCheckBox(kColCheck, 1).checked);
    QCOMPARE(f.window.SBGrid.PanelText(0), std::string("Selected: 0"));

    f.window.BatchRunning = true;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QVERIFY(!f.window.SG.ReadCheckBox(kColCheck, 1).checked);
    QCOMPARE(grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  }

  // Selecting a cell shows the row's log in the memo with CRLF turned into LF, and puts the row's
  // sheet path in status panel 0.
  void SelectingACellShowsItsReport() {
    Fixture f;
    f.window.AppendJob(f.Album("a"));
    f.window.SG.SetCellText(kColLog, 1, "/x/a.flac\r\nreport");
    QTableView* grid = f.view.Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(0, kColImage)).center());
    QCOMPARE(f.view.Memo()->toPlainText(), QString("/x/a.flac\nreport"));
    QCOMPARE(f.window.SB.PanelText(0), f.dir / "a.cue");
  }

  // A deep path or a long message in the status line is cut at the window's
  // edge (whole in its tooltip) and never makes the window wider.
  void ALongStatusLineNeverWidensTheWindow() {
    // At minimum size, a status text of more than 300 characters leaves both the width and the
    // minimum size hint within kMinWidth.
    test::ShownWindow f(TfmMain::kMinWidth, TfmMain::kMinHeight);
    const std::string text = "No process log is written: /" + std::string(300, 'x') + "/kelvo-tester: Not a directory";
    f.window.SB.SetPanelText(0, text);
    QTest::qWait(50);
    QCOMPARE(f.view.width(), TfmMain::kMinWidth);
    QVERIFY(f.view.minimumSizeHint().width() <= TfmMain::kMinWidth);
    // An empty name matches any object name, so this finds the view's first direct QLabel child,
    // the status line, whose tooltip keeps the full text.
    auto* line = f.view.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(line);
    QCOMPARE(line->toolTip(), QString::fromStdString(text));
  }

  void CloseIsRefusedDuringABatch() {
    Fixture f;
    f.window.BatchRunning = true;
    // close() is refused and the view stays visible while BatchRunning is set.
    QVERIFY(!f.view.close());
    QVERIFY(f.view.isVisible());
    f.window.BatchRunning = false;
    QVERIFY(f.view.close());
  }

  void ColumnLayoutFollowsTheWindow() {
    Fixture f;
    QTableView* grid = f.view.Grid();
    // The log column stays hidden. After the resize the sheet column gets the viewport width minus
    // 335 and minus the result column; QTRY waits for the layout to settle.
    QVERIFY(grid->isColumnHidden(kColLog));
    f.view.resize(900, 500);
    QTRY_COMPARE(grid->columnWidth(kColCue), grid->viewport()->width() - 335 - kResultColWidth);
    QCOMPARE(grid->columnWidth(kColCheck), 25);
    QCOMPARE(grid->columnWidth(kColUnpack), 130);
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(kColImage), QHeaderView::Fixed);
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(kColCue), QHeaderView::Interactive);
    int before = grid->columnWidth(kColCue);
    // Opening the side panel must take its width from the sheet column alone.
    f.window.btShowPanelClick();  // the side panel takes width from the grid
    QTRY_COMPARE(grid->columnWidth(kColCue), before - f.view.SidePanel()->width());
  }

  // At the window's default size the sheet's path keeps its column: "Result"
  // gives way down to its icon, which still shows whole.
  void DefaultSizeKeepsTheSheetColumn() {
    test::ShownWindow f(TfmMain::kMinWidth, TfmMain::kMinHeight);
    std::string cue = f.Album("Artist - A Rather Long Album Title/Artist - A Rather Long Album Title");
    f.window.AppendJob(cue);
    RowResult result;
    result.row = 1;
    result.sheet = cue;
    // A row end of kNotInDatabase puts content in the result column. The header must exactly fill
    // the viewport, with no horizontal scrolling.
    result.end = RowEnd::kNotInDatabase;
    f.window.KeepRowEnd(result);
    QTableView* grid = f.view.Grid();
    QTRY_COMPARE(grid->horizontalHeader()->length(), grid->viewport()->width());
    QVERIFY2(grid->columnWidth(kColCue) >= 150, qPrintable(QString::number(grid->columnWidth(kColCue))));
    QCOMPARE(grid->columnWidth(kColResult), kResultIconColWidth);
    // The style's decoration rectangle for that cell must fit inside the cell, which shows the
    // icon whole at icon width.
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.rect = grid->visualRect(grid->model()->index(0, kColResult));
    option.features |= QStyleOptionViewItem::HasDecoration;
    option.decorationSize = grid->iconSize().isValid() ? grid->iconSize() : QSize(16, 16);
    QRect icon = grid->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, grid);
    QVERIFY2(option.rect.contains(icon), qPrintable(QString("%1 in %2").arg(icon.width()).arg(option.rect.width())));

    // With the side panel open, the sheet column may shrink but must keep at least 120 pixels.
    f.window.btShowPanelClick();  // the side panel takes its width from the sheet's column only
    QTRY_COMPARE(grid->horizontalHeader()->length(), grid->viewport()->width());
    QVERIFY(grid->columnWidth(kColCue) >= 120);
  }

  void ContextMenuFollowsTheGuard() {
    Fixture f;
    f.view.Grid()->ShowPopup(QPoint(10, 10));
    // On an empty list the first menu action is disabled. Once a row exists, the second is
    // enabled, and triggering the first removes the current row.
    QVERIFY(!f.view.Grid()->PopupMenu()->actions().at(0)->isEnabled());
    f.view.Grid()->PopupMenu()->hide();
    f.window.AppendJob(f.Album("a"));
    f.view.Grid()->ShowPopup(QPoint(10, 10));
    QVERIFY(f.view.Grid()->PopupMenu()->actions().at(1)->isEnabled());
    f.view.Grid()->PopupMenu()->actions().at(0)->trigger();  // removes the current row
    QCOMPARE(f.window.SG.RowCount(), 2);
  }
};

QTEST_MAIN(MainWindowViewTest)
#include "main_window_view_test.moc"
