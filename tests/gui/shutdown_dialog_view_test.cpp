// The shutdown dialog's view, on the offscreen platform: its look, the
// focus on Cancel, the keys, the close button and the Qt timer.
#include "gui/shutdown_dialog_view.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace kelvo;

class ShutDownDialogViewTest : public QObject {
  Q_OBJECT

  struct Fixture {
    QWidget mainWindow;
    TfmShutDown dialog;
    ShutDownDialogView view{dialog, &mainWindow};

    Fixture() {
      mainWindow.setGeometry(100, 80, 700, 500);
      mainWindow.show();
      QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
      dialog.SecondsLeft = 60;
      dialog.Timer.SetEnabled(true);
    }
    // Shows the dialog modally and runs user once it is up.
    ModalResult Show(std::function<void()> user) {
      QTimer::singleShot(0, &view, [this, user] {
        // The dialog activates itself; the main window must not keep the keys.
        if (!QTest::qWaitFor([this] { return view.isActiveWindow(); })) qWarning("dialog not active");
        user();
        if (view.isVisible()) view.done(0);  // a failed check must not leave it open
      });
      return view.ShowModal();
    }
  };

 private slots:
  void LooksAsDesigned() {
    Fixture f;
    f.Show([&] {
      QCOMPARE(f.view.windowTitle(), QString("Завершение работы"));
      QCOMPARE(f.view.size(), QSize(309, 75));
      QCOMPARE(f.view.minimumSize(), f.view.maximumSize());
      QCOMPARE(f.view.Attention()->text(), QString("Attention!"));
      QVERIFY(f.view.Attention()->font().bold());
      QCOMPARE(f.view.Attention()->palette().color(QPalette::WindowText), QColor(Qt::red));
      QCOMPARE(f.view.Message()->text(), QString("All processes done. You computer wil be shutdown."));
      QLabel* message = f.view.Message();
      QVERIFY(message->fontMetrics().horizontalAdvance(message->text()) <= message->width());
      QCOMPARE(f.view.OkButton()->text(), QString("OK"));
      QCOMPARE(f.view.CancelButton()->text(), QString("Cancel"));
      QPoint centre = f.view.frameGeometry().center();
      QPoint over = f.mainWindow.frameGeometry().center();
      QVERIFY2((centre - over).manhattanLength() <= 2, "not centred over the main window");
      f.view.CancelButton()->click();
    });
  }

  void EnterAndSpaceCancelFromTheFocusedCancel() {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
      Fixture f;
      ModalResult result = f.Show([&] {
        QCOMPARE(QApplication::focusWidget(), f.view.CancelButton());
        QTest::keyClick(QApplication::focusWidget(), key);
      });
      QCOMPARE(result, ModalResult::kCancel);
      QVERIFY(!f.view.isVisible());
      QVERIFY(!f.dialog.Timer.Enabled());
      QVERIFY(!f.view.Ticker()->isActive());
    }
  }

  void EscapeDoesNothing() {
    Fixture f;
    bool stillOpen = false;
    ModalResult result = f.Show([&] {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QTest::qWait(20);
      stillOpen = f.view.isVisible() && f.dialog.Result() == ModalResult::kNone;
      f.view.OkButton()->click();
    });
    QVERIFY(stillOpen);
    QCOMPARE(result, ModalResult::kOk);
  }

  void CloseButtonCancels() {
    Fixture f;
    ModalResult result = f.Show([&] { f.view.close(); });
    QCOMPARE(result, ModalResult::kCancel);
    QVERIFY(!f.dialog.Timer.Enabled());
  }

  // The Qt timer drives the dialog's timer at its interval until the count
  // closes the dialog with OK.
  void TimerCountsDownToOk() {
    Fixture f;
    f.dialog.Timer.SetIntervalMs(5);
    f.dialog.SecondsLeft = 2;
    QCOMPARE(f.view.Ticker()->interval(), 5);
    QVERIFY(f.view.Ticker()->isActive());
    ModalResult result = f.Show([&] { QTRY_VERIFY_WITH_TIMEOUT(!f.view.isVisible(), 5000); });
    QCOMPARE(result, ModalResult::kOk);
    QCOMPARE(f.view.OkButton()->text(), QString("OK (0)"));
    QVERIFY(!f.view.Ticker()->isActive());
  }
};

QTEST_MAIN(ShutDownDialogViewTest)
#include "shutdown_dialog_view_test.moc"
