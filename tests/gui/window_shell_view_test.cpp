// The main window's shell on the offscreen platform: one key press gives
// one action, the column layout and the current cell stay where the user
// left them, the "[*]" header, pictures and hints, the About box and the
// layout as the window grows.
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "gui/about_dialog_view.h"
#include "gui/empty_grid_hint.h"
#include "gui/icons.h"
#include "gui/main_window_view.h"
#include "shown_window.h"

using namespace kelvo;

class WindowShellViewTest : public QObject {
  Q_OBJECT

  struct Fixture : test::ShownWindow {
    Fixture() : ShownWindow(900, 600) {}
    QTableView* Grid() const { return view.Grid(); }
    void ClickCell(int viewRow, int col) {
      QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                        Grid()->visualRect(Grid()->model()->index(viewRow, col)).center());
    }
  };

 private slots:
  // The dialog's modal loop returns before the desktop makes the window
  // active again, so no control has the focus while the key press that
  // opened it still travels up to the window: it must not act again.
  void AKeyThatOpensADialogActsOnce() {
    Fixture f;
    f.desktop.onShowModal = [](ModalWindow) {
      if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
      return ModalResult::kCancel;
    };
    const struct {
      Qt::Key key;
      ModalWindow window;
    } cases[] = {{Qt::Key_F2, ModalWindow::kSettings}, {Qt::Key_F1, ModalWindow::kAbout}};
    for (const auto& c : cases) {
      f.desktop.modalShown.clear();
      QToolButton* focused = f.view.Button(f.window.btSettings);  // a control that ignores the key
      focused->setFocus();
      QVERIFY(focused->hasFocus());
      QTest::keyClick(focused, c.key);
      QVERIFY(f.desktop.modalShown == std::vector<ModalWindow>{c.window});
    }
    // With no control focused at all the window still takes a key once.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    f.desktop.modalShown.clear();
    QTest::keyClick(&f.view, Qt::Key_F2);
    QCOMPARE(f.desktop.modalShown.size(), size_t(1));
  }

  // A dragged "CUE-file" column stays as dragged when a scroll bar appears
  // or the splitter moves; only the window's own resize lays it out again.
  void DraggedColumnStaysUntilTheWindowResizes() {
    Fixture f;
    QVERIFY(f.window.SyncColumns);
    QHeaderView* header = f.Grid()->horizontalHeader();
    int filled = f.Grid()->columnWidth(kColCue);
    QTRY_COMPARE(filled = f.Grid()->columnWidth(kColCue), f.Grid()->viewport()->width() - 335 - kResultColWidth);
    header->resizeSection(kColCue, filled + 150);  // as the user's drag does
    QCOMPARE(f.window.SG.ColWidth(kColCue), filled + 150);
    QTRY_VERIFY(f.Grid()->horizontalScrollBar()->isVisible());
    QCOMPARE(f.Grid()->columnWidth(kColCue), filled + 150);

    QList<int> sizes = f.view.Splitter()->sizes();
    f.view.Splitter()->setSizes({sizes[0] + 60, sizes[1] - 60});
    QTest::qWait(50);
    QCOMPARE(f.Grid()->columnWidth(kColCue), filled + 150);

    f.view.resize(1000, 600);
    QTRY_COMPARE(f.Grid()->columnWidth(kColCue), f.Grid()->viewport()->width() - 335 - kResultColWidth);
  }

  // Rows added past the grid's height bring the vertical scroll bar, and
  // the column layout that follows the addition already leaves room for it.
  void ColumnLayoutAfterAddingLeavesRoomForTheScrollBar() {
    Fixture f;
    std::vector<std::string> sheets;
    for (int i = 0; i < 40; ++i) sheets.push_back(f.Album("many" + std::to_string(i)));
    f.window.DDropDrop(sheets);
    QTRY_VERIFY(f.Grid()->verticalScrollBar()->isVisible());
    QTest::qWait(50);
    QVERIFY(!f.Grid()->horizontalScrollBar()->isVisible());
    QCOMPARE(f.Grid()->columnWidth(kColCue), f.Grid()->viewport()->width() - 335 - kResultColWidth);
  }

  // Removing rows and clearing the grid leave the memo and the status line
  // as they were (clearing empties the memo, as Clear grid always does).
  void RemovalsKeepTheMemoAndTheStatusLine() {
    const struct {
      const char* what;
      std::function<void(TfmMain&)> remove;
      bool memoEmptied;
    } cases[] = {
        {"remove selected rows", [](TfmMain& w) { w.btDelSelectedRowsClick(); }, false},
        {"remove unchecked rows", [](TfmMain& w) { w.btDelUncheckedClick(); }, false},
        {"clear grid", [](TfmMain& w) { w.btClearClick(); }, true},
    };
    for (const auto& c : cases) {
      Fixture f;
      f.window.AppendJob(f.Album("a"));
      f.window.AppendJob(f.Album("b", false));
      f.window.AppendJob(f.Album("c"));
      f.window.SG.SetCellText(kColLog, 2, "report of b");
      f.ClickCell(1, kColImage);  // row b
      QCOMPARE(f.window.memoLog.Text(), std::string("report of b"));
      std::string path = f.dir / "b.cue";
      QCOMPARE(f.window.SB.PanelText(0), path);

      c.remove(f.window);
      QVERIFY2(f.window.SG.RowCount() < 5, c.what);
      QCOMPARE(f.window.SB.PanelText(0), path);
      QCOMPARE(f.window.memoLog.Text(), c.memoEmptied ? std::string() : std::string("report of b"));
      QCOMPARE(f.view.Memo()->toPlainText(), QString::fromStdString(f.window.memoLog.Text()));
      // The grid's current cell is the view's.
      QModelIndex current = f.Grid()->currentIndex();
      QCOMPARE(current.row() + 1, f.window.SG.Row());
      QCOMPARE(current.column(), f.window.SG.Col());
    }
  }

  void HeaderCheckBoxColumnTicksAndUnticksAll() {
    Fixture f;
    f.window.AppendJob(f.Album("a"));
    f.window.AppendJob(f.Album("b"));
    f.window.AppendJob(f.Album("gone", false));
    f.window.SG.WriteCheckBox(kColCheck, 1, false);
    f.window.SelectedCount = 1;
    QHeaderView* header = f.Grid()->horizontalHeader();
    auto clickBox = [&] {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(header->sectionViewportPosition(kColCheck) + 5, header->height() / 2));
    };
    clickBox();
    QCOMPARE(f.window.SelectedCount, 2);
    QCOMPARE(f.Grid()->model()->index(0, kColCheck).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    clickBox();
    QCOMPARE(f.window.SelectedCount, 0);
    QCOMPARE(f.Grid()->model()->index(1, kColCheck).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Other headers do nothing.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(kColImage) + 5, header->height() / 2));
    QCOMPARE(f.window.SelectedCount, 0);
  }

  // Every button shows a picture (the theme's or the program's own), the two
  // options explain themselves, and Start and Stop look disabled when they
  // would do nothing.
  void PicturesHintsAndDisabledCommands() {
    Fixture f;
    TfmMain& w = f.window;
    for (kelvo::Button* model : {&w.btClear, &w.btAddFolder, &w.btAddFile, &w.btCheck, &w.btStop, &w.btSettings,
                                 &w.btInfo, &w.btAbout, &w.btClose, &w.btDelSelectedRows, &w.btDelUnchecked}) {
      QToolButton* button = f.view.Button(*model);
      QVERIFY2(button, model->Hint().c_str());
      QVERIFY2(!button->icon().pixmap(22, 22).isNull(), model->Hint().c_str());
      QCOMPARE(button->toolTip(), QString::fromStdString(model->Hint()));
    }
    QVERIFY(!ProgramIcon().pixmap(32, 32).isNull());
    QVERIFY(!f.view.ShutDownBox()->toolTip().isEmpty());
    QVERIFY(!f.view.IdleBox()->toolTip().isEmpty());

    QToolButton* start = f.view.Button(w.btCheck);
    QToolButton* stop = f.view.Button(w.btStop);
    QVERIFY(!start->isEnabled() && !stop->isEnabled());
    w.AppendJob(f.Album("a"));
    QVERIFY(start->isEnabled() && !stop->isEnabled());
    w.BatchRunning = true;
    w.UpdateStartStop();
    QVERIFY(!start->isEnabled() && stop->isEnabled());
  }

  void AboutBoxNamesTheVersionAndTheLibraries() {
    AboutDialogView about(nullptr);
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
    QString all = texts.join('\n');
    QVERIFY2(all.contains("Kelvo Tester v" KELVO_VERSION), qPrintable(all));
    QVERIFY2(all.contains("Licence"), qPrintable(all));
    QVERIFY(texts.contains(QString(qVersion())));
    for (const char* library : {"Qt:", "libFLAC:", "WavPack:", "FFmpeg (libMACDll.so):", "libcurl (arcue):"}) {
      QVERIFY2(texts.contains(library), library);
    }
    QCOMPARE(about.AboutQtButton()->text(), QString("About Qt"));
    QTimer::singleShot(0, &about, [&about] { about.CloseButton()->click(); });
    QVERIFY(about.Run() == ModalResult::kOk);
  }

  // The grid takes its share of a taller window, the memo keeps its own.
  void GridAndMemoShareTheWindowsGrowth() {
    Fixture f;
    QList<int> before = f.view.Splitter()->sizes();
    f.view.resize(900, 900);
    QTRY_VERIFY(f.view.Splitter()->sizes().value(0) > before[0]);
    QList<int> after = f.view.Splitter()->sizes();
    QVERIFY2(after[1] > before[1],
             qPrintable(QString("%1 %2 -> %3 %4").arg(before[0]).arg(before[1]).arg(after[0]).arg(after[1])));
    double shareBefore = double(before[0]) / (before[0] + before[1]);
    double shareAfter = double(after[0]) / (after[0] + after[1]);
    QVERIFY2(qAbs(shareBefore - shareAfter) < 0.02, qPrintable(QString("%1 %2").arg(shareBefore).arg(shareAfter)));
    QCOMPARE(f.window.Panel2.Height(), f.view.Splitter()->widget(0)->height());
  }

  void EmptyGridShowsHowJobsGetIn() {
    Fixture f;
    auto* hint = f.Grid()->viewport()->findChild<EmptyGridHint*>();
    QVERIFY(hint);
    QCOMPARE(hint->Text(), QString("Drop folders or CUE sheets here, or press Ctrl+O"));
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->size(), f.Grid()->viewport()->size());
    f.window.AppendJob(f.Album("a"));
    QVERIFY(!hint->isVisible());
    f.window.btClearClick();
    QVERIFY(hint->isVisible());
  }
};

QTEST_MAIN(WindowShellViewTest)
#include "window_shell_view_test.moc"
