// The settings dialog's view and its modal run from the main window, on the
// offscreen platform.
#include "gui/settings_dialog_view.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <functional>

#include "gui/main_window_view.h"
#include "gui/qt_desktop.h"
#include "platform/paths.h"
#include "support/fake_desktop.h"
#include "support/temp_dir.h"

using namespace kelvo;

// Each slot builds its own models and views, then drives the view with QTest and checks that the
// model behind it changed, or that model changes show in the view.
class SettingsDialogViewTest : public QObject {
  Q_OBJECT

  struct Fixture {
    test::TempDir dir;
    test::FakeDesktop desktop;
    // The main model gets the fake desktop and a start built from the temporary folder and an
    // empty string.
    TfmMain main{desktop, {dir.Path(), ""}};
    // The dialog's file-manager entries go under "applications" in the temporary folder, where
    // UserActionsReachTheControlsAtOnce looks for the entry that Add writes.
    TfmSettings dialog{desktop, main, dir / "applications"};
    // Members are built in declaration order, so the view is made after the dialog model it binds
    // to; with no parent it is a top-level window.
    SettingsDialogView view{dialog, nullptr};

    Fixture() {
      main.ProgramFolder = dir.Path();
      view.show();
      // The dialog must be exposed before the geometry checks read positions and sizes.
      QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
  };

 private slots:
  void ShowsTheControlsOfTheDesign() {
    Fixture f;
    QCOMPARE(f.view.windowTitle(), QString("Settings"));
    // Equal minimum and maximum sizes leave the user nothing to resize.
    QCOMPARE(f.view.minimumSize(), QSize(453, 190));
    QCOMPARE(f.view.maximumSize(), QSize(453, 190));
    QVERIFY(!(f.view.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(f.view.SoundBox()->text(), QString("Beep when done"));
    QVERIFY(f.view.SoundBox()->isChecked());
    QCOMPARE(f.view.SyncBox()->text(), QString("Synchronize columns width"));
    auto* group = f.view.findChild<QGroupBox*>();
    QVERIFY(group);
    QCOMPARE(group->title(), QString("Save result in..."));
    QCOMPARE(f.view.PlaceButton(0)->text(), QString("...album folder (for each album)"));
    QCOMPARE(f.view.PlaceButton(1)->text(), QString("...user folder (for all albums)"));
    QVERIFY(f.view.PlaceButton(0)->isChecked());
    bool label = false;
    for (QLabel* l : f.view.findChildren<QLabel*>()) label |= l->text() == "Integrate in file manager";
    QVERIFY(label);
    QCOMPARE(f.view.Button(f.dialog.btAddReg)->toolTip(), QString("Add"));
    QCOMPARE(f.view.Button(f.dialog.btDelReg)->toolTip(), QString("Remove"));
    QCOMPARE(f.view.Button(f.dialog.btClose)->toolTip(), QString("Close window"));
    // No OK or Cancel: changes take effect at once.
    QVERIFY(f.view.findChildren<QPushButton*>().isEmpty());
    QVERIFY(f.view.findChildren<QDialogButtonBox*>().isEmpty());
    // The close button sits at the lower right corner.
    QToolButton* closeButton = f.view.Button(f.dialog.btClose);
    // mapTo with a zero point gives the button's top-left corner in the dialog's own coordinates.
    QRect close(closeButton->mapTo(&f.view, QPoint()), closeButton->size());
    QVERIFY(close.right() > f.view.width() - 20 && close.bottom() > f.view.height() - 20);
  }

  void UserActionsReachTheControlsAtOnce() {
    Fixture f;
    f.main.SG.SetColWidth(kColCue, 100);
    // The sound box starts checked, so a click clears it; the model reads unchecked right away,
    // with no apply step.
    QTest::mouseClick(f.view.SoundBox(), Qt::LeftButton);
    QVERIFY(!f.dialog.chbSound.Checked());
    QTest::mouseClick(f.view.SyncBox(), Qt::LeftButton);
    QVERIFY(!f.main.SyncColumns);

    QTest::mouseClick(f.view.PlaceButton(1), Qt::LeftButton);
    QCOMPARE(f.dialog.rgPlaceLog.ItemIndex(), 1);
    QVERIFY(!f.view.PlaceButton(0)->isChecked());
    // This goes from model to view: an index of -1 unchecks both radio buttons.
    f.dialog.rgPlaceLog.SetItemIndex(-1);  // a stored -1 selects none
    QVERIFY(!f.view.PlaceButton(0)->isChecked() && !f.view.PlaceButton(1)->isChecked());

    // Cleared first so that the model's text ends up exactly "/reports" after the typed keys.
    f.view.FolderEdit()->clear();
    QTest::keyClicks(f.view.FolderEdit(), "/reports");
    QCOMPARE(f.dialog.LogDirName.Text(), std::string("/reports"));
    // The fake desktop answers the folder dialog from folderAnswers and records the folder it
    // started in, here the edit's current text.
    f.desktop.folderAnswers.push_back(f.dir.Path());
    QTest::mouseClick(f.view.BrowseButton(), Qt::LeftButton);
    QCOMPARE(f.desktop.folderStarts, std::vector<std::string>{"/reports"});
    QCOMPARE(f.view.FolderEdit()->text(), QString::fromStdString(f.dir.Path()));

    QTest::mouseClick(f.view.Button(f.dialog.btAddReg), Qt::LeftButton);
    QVERIFY(FileExists(f.dir / "applications/QV_KelvoTest.desktop"));
    QTest::mouseClick(f.view.Button(f.dialog.btDelReg), Qt::LeftButton);
    // Two messages: the first comes from Add, the second from Remove.
    QCOMPARE(f.desktop.messages.size(), size_t(2));
    QCOMPARE(f.desktop.messages[1].text, std::string("Removed from the file manager!"));
  }

  // F2 shows the dialog modally over the main window; its close button ends
  // the modal run. During a batch F2 does nothing.
  void F2ShowsTheDialogModallyExceptDuringABatch() {
    test::TempDir dir;
    // The real Qt desktop is used here, so the modal run goes through Qt's event loop.
    QtDesktop desktop("Kelvo Tester v1.0.1");
    TfmMain main(desktop, {dir.Path(), ""});
    TfmSettings dialog(desktop, main, dir / "applications");
    main.fmSettings = &dialog;
    MainWindowView mainView(main);
    // The dialog's centre is later compared with this main window's centre.
    desktop.SetMainWindow(&mainView);
    SettingsDialogView view(dialog, &mainView);
    int runs = 0;
    // Counts how often F2 reaches the settings modal run.
    desktop.SetModalView(ModalWindow::kSettings, [&] {
      ++runs;
      return view.Run();
    });
    mainView.resize(800, 600);
    mainView.show();
    mainView.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainView));
    // Presses F2 in the main window; whileOpen runs once the dialog's modal
    // run has started.
    auto pressF2 = [&](std::function<void()> whileOpen) {
      mainView.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&mainView));
      QTRY_VERIFY(QApplication::activeWindow() == &mainView);
      // A zero-delay timer fires only once the event loop runs again, which happens inside the
      // modal run that F2 starts, so whileOpen sees the dialog open.
      if (whileOpen) QTimer::singleShot(0, &view, whileOpen);
      QWidget* focus = QApplication::focusWidget();
      // The key goes to the focused widget when there is one, and to the main window otherwise.
      QTest::keyClick(focus ? focus : &mainView, Qt::Key_F2);
    };

    bool sawModal = false;
    QPoint offCentre;
    pressF2([&] {
      sawModal = QApplication::activeModalWidget() == &view && dialog.window.Visible();
      offCentre = view.frameGeometry().center() - mainView.frameGeometry().center();
      // Clicking close ends the modal run, so keyClick returns and the checks below can run.
      QTest::mouseClick(view.Button(dialog.btClose), Qt::LeftButton);
    });
    QCOMPARE(runs, 1);
    QVERIFY(sawModal);
    // Up to 3 pixels off the main window's centre is allowed in each direction.
    QVERIFY2(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3,
             qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    QVERIFY(!view.isVisible());
    QVERIFY(!dialog.window.Visible());

    // The title bar's close button ends it too.
    pressF2([&] { view.close(); });
    QCOMPARE(runs, 2);
    QVERIFY(!dialog.window.Visible());

    main.BatchRunning = true;
    // If the run does start, the queued close ends it, so the test still finishes; the count
    // staying 2 shows that it never started.
    pressF2([&] { view.close(); });  // ends the run should one start
    QCOMPARE(runs, 2);
  }

  // The layout loaded from the settings file shows when the window opens,
  // and the model keeps it.
  void MainWindowOpensWithTheLoadedLayout() {
    test::TempDir dir;
    test::FakeDesktop desktop;
    TfmMain main(desktop, {dir.Path(), ""});
    // These values are set before the view exists, so the view has to read them when it is built.
    main.window.SetWidth(700);
    main.window.SetHeight(600);
    main.Panel2.SetHeight(260);
    main.pnlRight.SetVisible(true);
    MainWindowView view(main);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.size(), QSize(700, 600));
    // QTRY because the splitter's sizes settle only after the layout runs; Panel2's height becomes
    // the first section.
    QTRY_COMPARE(view.Splitter()->sizes().value(0), 260);
    QCOMPARE(main.Panel2.Height(), 260);
    QVERIFY(view.SidePanel()->isVisible());
  }
};

// QTEST_MAIN creates the QApplication and runs each private slot in turn.
QTEST_MAIN(SettingsDialogViewTest)
#include "settings_dialog_view_test.moc"
