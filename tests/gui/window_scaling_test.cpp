// The windows on a high-density screen (QT_SCALE_FACTOR=2) with a desktop
// font half as large again as usual: no button, box or label is cut off,
// and the tool bar's buttons do not overlap.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextDocumentFragment>

#include "gui/about_dialog_view.h"
#include "gui/main_window_view.h"
#include "gui/settings_dialog_view.h"
#include "shown_window.h"

using namespace kelvo;

namespace {

using test::ProgramIn;

// The visible controls of root whose size is below what their text needs.
QStringList Clipped(QWidget* root) {
  // Each entry names a control and its sizes, so a failing QVERIFY2 prints them all.
  QStringList clipped;
  for (auto* button : root->findChildren<QAbstractButton*>()) {
    if (!button->isVisible()) continue;
    // minimumSizeHint is the smallest size the style allows for the button's text and icon.
    QSize need = button->minimumSizeHint();
    if (button->width() < need.width() || button->height() < need.height()) {
      // An icon-only button has no text, so its tooltip names it instead.
      clipped << QString("button '%1' %2x%3 < %4x%5")
                     .arg(button->text().isEmpty() ? button->toolTip() : button->text())
                     .arg(button->width())
                     .arg(button->height())
                     .arg(need.width())
                     .arg(need.height());
    }
  }
  for (auto* label : root->findChildren<QLabel*>()) {
    // Word-wrapped labels break their text into lines instead of cutting it, so only single-line
    // labels are measured.
    if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) continue;
    // Rich text is turned into plain text so that its tags do not count toward the width.
    QString text = Qt::mightBeRichText(label->text()) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                      : label->text();
    QFontMetrics metrics = label->fontMetrics();
    QRect room = label->contentsRect();
    // contentsRect leaves out the frame and margins; for example, text 120 px wide in 110 px of
    // room is listed.
    if (room.width() < metrics.horizontalAdvance(text) || room.height() < metrics.height()) {
      clipped << QString("label '%1' %2x%3").arg(text).arg(room.width()).arg(room.height());
    }
  }
  return clipped;
}

}  // namespace

class WindowScalingTest : public QObject {
  Q_OBJECT

 private slots:
  // main sets QT_SCALE_FACTOR to 2 before the application starts, which gives this ratio.
  void ScreenIsHighDensity() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

  void MainWindowAtItsSmallestSize() {
    test::TempDir dir;
    test::FakeDesktop desktop;
    TfmMain window(desktop, ProgramIn(dir.Path()));
    window.pnlRight.SetVisible(true);
    MainWindowView view(window);
    // The smallest size is the hardest case for cut-off text.
    view.resize(view.minimumSize());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QStringList clipped = Clipped(&view);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));

    std::vector<QRect> buttons;
    for (kelvo::Button* model :
         {&window.btClear, &window.btAddFolder, &window.btAddFile, &window.btCheck, &window.btStop, &window.btSettings,
          &window.btInfo, &window.btAbout, &window.btClose}) {
      QToolButton* button = view.Button(*model);
      QRect at(button->mapTo(&view, QPoint()), button->size());
      // Each rectangle is compared with all the earlier ones, so every pair of the nine buttons is
      // checked once.
      for (const QRect& other : buttons) QVERIFY2(!at.intersects(other), model->Hint().c_str());
      QVERIFY2(view.rect().contains(at), model->Hint().c_str());
      buttons.push_back(at);
    }
    JobGridView* grid = view.Grid();
    // Rows and the header must be at least one line of the enlarged font high.
    QVERIFY(grid->verticalHeader()->defaultSectionSize() >= grid->fontMetrics().height());
    QVERIFY(grid->horizontalHeader()->height() >= grid->horizontalHeader()->fontMetrics().height());
  }

  // A size stored on a screen of normal density is twice as large here: the
  // window opens on the screen with its title bar and tool bar in reach, at
  // its smallest where the screen is smaller than that.
  void StoredSizeFitsTheScaledScreen() {
    test::TempDir dir;
    test::FakeDesktop desktop;
    TfmMain window(desktop, ProgramIn(dir.Path()));
    window.window.SetWidth(1150);
    window.window.SetHeight(760);
    MainWindowView view(window);
    view.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QRect area = view.screen()->availableGeometry();
    // This precondition makes sure the stored size really is larger than the scaled screen.
    QVERIFY(area.width() < 1150 && area.height() < 760);
    QVERIFY2(area.contains(view.frameGeometry().topLeft()), qPrintable(QString("%1,%2").arg(view.x()).arg(view.y())));
    // For example, with 960 px available and a minimum of 800, the width is 960; with a minimum of
    // 1000, it is 1000.
    QCOMPARE(view.width(), std::max(area.width(), view.minimumWidth()));
    QCOMPARE(view.height(), std::max(area.height(), view.minimumHeight()));
    // The model takes the width the view actually got.
    QCOMPARE(window.window.Width(), view.width());
  }

  void SettingsDialog() {
    test::TempDir dir;
    test::FakeDesktop desktop;
    TfmMain main(desktop, ProgramIn(dir.Path()));
    TfmSettings dialog(desktop, main, dir / "applications");
    SettingsDialogView view(dialog, nullptr);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QStringList clipped = Clipped(&view);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
  }

  void AboutBox() {
    AboutDialogView view(nullptr);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QStringList clipped = Clipped(&view);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
  }
};

int main(int argc, char* argv[]) {
  // Qt reads this variable when the application starts, so it must be set before QApplication is
  // built.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  QFont font = QApplication::font();
  // The application font is made 1.5 times its usual point size.
  font.setPointSizeF(font.pointSizeF() * 1.5);
  QApplication::setFont(font);
  WindowScalingTest test;
  // qExec is used instead of QTEST_MAIN so that the scale and font are in place before any slot
  // runs.
  return QTest::qExec(&test, argc, argv);
}

#include "window_scaling_test.moc"
