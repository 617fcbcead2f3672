// The grid and memo showing how rows ended, on the offscreen platform: the
// "Result" column under light and dark palettes, the unpacking bar, the
// reason of a failed row, reports in padded columns, and the row entries of
// the context menu.
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <cmath>

#include "gui/job_grid_model.h"
#include "gui/main_window_view.h"
#include "gui/qt_text.h"
#include "gui/report_columns.h"
#include "shown_window.h"

using namespace kelvo;

namespace {

// The contrast ratio of two colours as the web's accessibility rules define it.
double Contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 45));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  return dark;
}

}  // namespace

class RowResultsViewTest : public QObject {
  Q_OBJECT

  struct Fixture : test::ShownWindow {
    Fixture() : ShownWindow(900, 500, false) {}
    // A job row whose run ended as given.
    int Finished(RowEnd end, const std::string& reason = "", const std::string& report = "") {
      std::string name = "album" + std::to_string(window.SG.RowCount() - 1);
      std::string cue = dir.Write(name + "/" + name + ".cue", "FILE \"" + name + ".wav\" WAVE\r\n");
      window.AppendJob(cue);
      RowResult result;
      result.row = window.SG.RowCount() - 2;
      result.sheet = cue;
      result.end = end;
      result.reason = reason;
      result.reportFile = report;
      window.KeepRowEnd(result);
      return result.row;
    }
    QModelIndex Index(int row, int col) const { return view.Grid()->model()->index(JobGridModel::ViewRow(row), col); }
    QPoint CellCentre(int row, int col) const { return view.Grid()->visualRect(Index(row, col)).center(); }
  };

 private slots:
  void ResultColumnFollowsKelvoTest() {
    Fixture f;
    QHeaderView* header = f.view.Grid()->horizontalHeader();
    QCOMPARE(f.view.Grid()->model()->headerData(kColResult, Qt::Horizontal).toString(), QString("Result"));
    QVERIFY(!f.view.Grid()->isColumnHidden(kColResult));
    QVERIFY(f.view.Grid()->isColumnHidden(kColLog));
    QVERIFY(header->visualIndex(kColResult) > header->visualIndex(kColTest));
    QCOMPARE(f.view.Grid()->columnWidth(kColResult), kResultColWidth);
  }

  // The longest verdict of a batch shows whole in a window wide enough, and
  // "CUE-file" gives up the room so the grid still fits its viewport.
  void ALongVerdictShowsWhole() {
    Fixture f;
    QTableView* grid = f.view.Grid();
    f.Finished(RowEnd::kAccurate);
    int row = f.Finished(RowEnd::kError, "unpacking failed: the FLAC stream is damaged");
    QString text = f.Index(row, kColResult).data().toString();
    QVERIFY(grid->columnWidth(kColResult) > kResultColWidth);
    QVERIFY(grid->columnWidth(kColResult) >= grid->fontMetrics().horizontalAdvance(text) + 16);
    QTRY_COMPARE(grid->horizontalHeader()->length(), grid->viewport()->width());
  }

  // Every kind has its text, an icon and a tint that keeps the text readable
  // on a light and on a dark palette; the kinds that differ in meaning
  // differ in colour.
  void EveryKindRendersTextIconAndColour() {
    const std::vector<std::pair<RowEnd, QString>> kinds = {
        {RowEnd::kAccurate, "Accurate"},
        {RowEnd::kNotAccurate, "NOT accurate"},
        {RowEnd::kNotInDatabase, "Not in database"},
        {RowEnd::kNotChecked, "Not checked: no track can be verified"},
        {RowEnd::kError, "Error: image not found"},
        {RowEnd::kStopped, "Stopped"}};
    struct PaletteRestorer {
      ~PaletteRestorer() { QApplication::setPalette(QApplication::style()->standardPalette()); }
    } restorer;
    for (const QPalette& palette : {QApplication::style()->standardPalette(), DarkPalette()}) {
      QApplication::setPalette(palette);
      Fixture f;
      std::vector<QColor> colours;
      for (const auto& [end, text] : kinds) {
        QModelIndex cell = f.Index(f.Finished(end, "image not found"), kColResult);
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), text);
        QVERIFY(!cell.data(Qt::DecorationRole).value<QIcon>().isNull());
        QColor background = cell.data(Qt::BackgroundRole).value<QColor>();
        QVERIFY2(Contrast(background, palette.color(QPalette::Text)) >= 4.5, qPrintable(text));
        colours.push_back(background);
      }
      QVERIFY(colours[0] != colours[1] && colours[0] != colours[2] && colours[1] != colours[2]);
      QVERIFY(colours[5] != colours[0] && colours[5] != colours[4]);
    }
  }

  // Changed audio is as red as a row NOT accurate; an album's last check,
  // from the library, is drawn in grey without a tint until the row runs.
  void ChangedIsRedAndAnEarlierCheckGrey() {
    Fixture f;
    int bad = f.Finished(RowEnd::kNotAccurate);
    int changed = f.Finished(RowEnd::kChanged, "CHANGED since the last check (track 3)");
    QModelIndex cell = f.Index(changed, kColResult);
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), QString("CHANGED since the last check (track 3)"));
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(),
             f.Index(bad, kColResult).data(Qt::BackgroundRole).value<QColor>());

    int earlier = f.Finished(RowEnd::kAccurate);
    JobRowDetails details{*f.window.SG.RowDetails(earlier)};
    details.fromLibrary = true;
    f.window.SG.SetRowDetails(earlier, std::make_shared<const JobRowDetails>(details));
    cell = f.Index(earlier, kColResult);
    QVERIFY(!cell.data(Qt::BackgroundRole).isValid());
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(),
             QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    f.window.KeepRowEnd(details.result);  // the row's own run
    QVERIFY(cell.data(Qt::BackgroundRole).isValid());
    QVERIFY(!cell.data(Qt::ForegroundRole).isValid());
  }

  // The stage cells keep the grid's aqua and yellow with black text on a
  // light palette; on a dark one they get a dark tint of each, with the
  // palette's light text readable on it.
  void StageCellsReadOnLightAndDarkPalettes() {
    struct PaletteRestorer {
      ~PaletteRestorer() { QApplication::setPalette(QApplication::style()->standardPalette()); }
    } restorer;
    const QColor aqua(0, 255, 255), yellow(255, 255, 0);
    for (bool dark : {false, true}) {
      const QPalette palette = dark ? DarkPalette() : QApplication::style()->standardPalette();
      QApplication::setPalette(palette);
      Fixture f;
      f.window.AppendJob(f.Album("ok"));
      f.window.AppendJob(f.Album("missing", false));
      QModelIndex ok = f.Index(1, kColImage), missing = f.Index(2, kColImage);
      QColor okBack = ok.data(Qt::BackgroundRole).value<QColor>();
      QColor missingBack = missing.data(Qt::BackgroundRole).value<QColor>();
      for (const auto& [cell, back] : {std::pair{ok, okBack}, std::pair{missing, missingBack}}) {
        QColor text = cell.data(Qt::ForegroundRole).value<QColor>();
        QVERIFY2(Contrast(back, text) >= 4.5, qPrintable(back.name() + " " + text.name()));
      }
      if (!dark) {
        QCOMPARE(okBack, aqua);
        QCOMPARE(missingBack, yellow);
        continue;
      }
      QVERIFY(okBack.lightness() < 128 && missingBack.lightness() < 128);
      QVERIFY(okBack.blue() > okBack.red());            // still aqua's hue
      QVERIFY(missingBack.red() > missingBack.blue());  // still yellow's
      QCOMPARE(ok.data(Qt::ForegroundRole).value<QColor>(), palette.color(QPalette::Text));
    }
  }

  void UnpackingCellDrawsItsPercentageAsABar() {
    Fixture f;
    f.window.AppendJob(f.dir.Write("a.cue", "FILE \"a.flac\" WAVE\r\n"));
    f.window.SG.SetCellText(kColUnpack, 1, "[.flac] -> [.wav]: 50 %");
    QStyleOptionViewItem option;
    option.initFrom(f.view.Grid());
    option.rect = QRect(0, 0, 130, 18);
    auto paint = [&] {
      QImage image(130, 18, QImage::Format_RGB32);
      image.fill(option.palette.color(QPalette::Base));
      QPainter painter(&image);
      f.view.Grid()->itemDelegateForColumn(kColUnpack)->paint(&painter, option, f.Index(1, kColUnpack));
      return image;
    };
    f.window.SG.SetCellProgress(kColUnpack, 1, 0);
    const QImage plain = paint();  // no bar yet: the text only
    f.window.SG.SetCellProgress(kColUnpack, 1, 50);
    const QImage half = paint();
    // Pixels of the top line that the bar changed, in a stretch of columns.
    auto barPixels = [&](int from, int to) {
      int count = 0;
      for (int x = from; x < to; ++x) count += half.pixelColor(x, 1) != plain.pixelColor(x, 1);
      return count;
    };
    QVERIFY(barPixels(2, 60) >= 50);
    QCOMPARE(barPixels(70, 128), 0);
    QCOMPARE(f.Index(1, kColUnpack).data().toString(), QString("[.flac] -> [.wav]: 50 %"));
  }

  // A "CUE-file" cell too narrow for its path keeps the path's end (the
  // album's folder and sheet): paths that differ only at their start look
  // the same, paths that differ at their end do not.
  void ANarrowSheetColumnKeepsTheEndOfThePath() {
    Fixture f;
    const std::string tail = "/Cobalt Hours - Night Drive/Cobalt Hours - Night Drive.cue";
    const std::string other = "/Cobalt Hours - Night Walk/Cobalt Hours - Night Walk.cue";
    for (const std::string& path : {"/music/aaaaaaaaaaaaaaaa" + tail, "/music/bbbbbbbbbbbbbbbb" + tail,
                                    "/music/aaaaaaaaaaaaaaaa" + other + "x"}) {
      f.window.AppendJob(path);
    }
    QStyleOptionViewItem option;
    option.initFrom(f.view.Grid());
    option.rect = QRect(0, 0, 200, 18);
    auto paint = [&](int row) {
      QImage image(200, 18, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      f.view.Grid()->itemDelegateForColumn(kColCue)->paint(&painter, option, f.Index(row, kColCue));
      return image;
    };
    QCOMPARE(paint(1), paint(2));
    QVERIFY(paint(1) != paint(3));
  }

  // The memo and the tooltip of the "Error!" cell tell the same reason.
  void FailedRowExplainsItselfInMemoAndTooltip() {
    Fixture f;
    int row = f.Finished(RowEnd::kError, "image not found");
    f.window.SG.SetCellText(kColImage, row, kError);
    JobRowDetails details{
        f.window.SG.RowDetails(row)->result, {"File: /m/a.cue", "[x] Unpacker -> not found:"}, false, ""};
    f.window.SG.SetRowDetails(row, std::make_shared<const JobRowDetails>(details));
    QTest::mouseClick(f.view.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, f.CellCentre(row, kColTest));
    QCOMPARE(f.view.Memo()->toPlainText(), QString("File: /m/a.cue\n[x] Unpacker -> not found:\n"));
    QCOMPARE(f.Index(row, kColImage).data(Qt::ToolTipRole).toString(), f.view.Memo()->toPlainText());
    QCOMPARE(f.Index(row, kColCue).data(Qt::ToolTipRole).toString(), ToQt(f.window.SG.CellText(kColCue, row)));
  }

  void ReportColumnsLineUpInAFixedPitchFont() {
    // The track table sets the widths; a shorter line lines up its label only.
    const QString report =
        "/m/a.flac\n"
        "Database ->> a/c/8/dBAR-002-000008ca-00001771-05001402.bin ->> found in the cache\n"
        "Track ->> Result ->> CRC ->> Peak\n"
        "01 ->> accurate (v2, confidence 12 of 15) ->> 1A2B3C4D ->> 0.98\n"
        "10 ->> NOT accurate ->> 00FF00FF ->> 1.00\n"
        "\n"
        "Result ->> All 2 tracks are accurate";
    const QString aligned =
        "/m/a.flac\n"
        "Database  a/c/8/dBAR-002-000008ca-00001771-05001402.bin  found in the cache\n"
        "Track     Result                              CRC       Peak\n"
        "01        accurate (v2, confidence 12 of 15)  1A2B3C4D  0.98\n"
        "10        NOT accurate                        00FF00FF  1.00\n"
        "\n"
        "Result  All 2 tracks are accurate";
    QCOMPARE(AlignReportColumns(report), aligned);
    QCOMPARE(AlignReportColumns("no table\n"), QString("no table\n"));

    Fixture f;
    QPlainTextEdit* memo = f.view.Memo();
    // Narrow and wide characters take the same room in the memo's font. (A
    // font's own claim is not asked: fontconfig calls Noto Sans Mono
    // proportional, its glyphs all have the same advance.)
    const QFontMetricsF metrics(memo->font());
    for (const char* run : {"iiii", "MMMM", "0000", "    ", "...."}) {
      QVERIFY2(metrics.horizontalAdvance(run) == metrics.horizontalAdvance("WWWW"),
               qPrintable(QFontInfo(memo->font()).family() + ": \"" + QString(run) + "\" is not as wide as \"WWWW\""));
    }
    f.window.memoLog.SetText(FromQt(report).c_str());
    QCOMPARE(memo->toPlainText(), aligned);
    QCOMPARE(f.window.memoLog.Text(), FromQt(report));  // the model keeps the report as it is
    // On screen, the track table's columns start at the same x on each line.
    auto x = [&](int line, int column) {
      QTextCursor cursor(memo->document()->findBlockByNumber(line));
      cursor.setPosition(cursor.position() + column);
      return memo->cursorRect(cursor).x();
    };
    for (int column : {10, 46, 56}) {  // "Result", "CRC", "Peak"
      QVERIFY(x(2, column) > x(2, 0));
      QCOMPARE(x(3, column), x(2, column));
      QCOMPARE(x(4, column), x(2, column));
    }
    QCOMPARE(x(1, 10), x(2, 10));  // the database line's label lines up too
  }

  void ContextMenuAndDoubleClickGoToTheDesktop() {
    Fixture f;
    std::string report = f.dir.Write("~album2.txt", "report");
    f.Finished(RowEnd::kAccurate);
    int row = f.Finished(RowEnd::kAccurate, "", report);
    JobGridView* grid = f.view.Grid();
    auto trigger = [&](int atRow, const QString& text) {
      grid->ShowPopup(grid->viewport()->mapToGlobal(f.CellCentre(atRow, kColCue)));
      QCOMPARE(grid->PopupRow(), atRow);
      for (QAction* action : grid->PopupMenu()->actions()) {
        if (action->text() == text && action->isEnabled()) action->trigger();
      }
      grid->PopupMenu()->hide();
    };
    trigger(row, "Open report");
    trigger(1, "Open report");  // no report: disabled
    trigger(1, "Open album folder");
    trigger(row, "Copy path");
    QCOMPARE(f.desktop.opened, (std::vector<std::string>{report, f.dir / "album1"}));
    QCOMPARE(f.desktop.clipboard, f.window.SG.CellText(kColCue, row));

    QPoint cell = f.CellCentre(row, kColImage);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QCOMPARE(f.desktop.opened.size(), size_t(3));
    QCOMPARE(f.desktop.opened.back(), report);
  }
};

QTEST_MAIN(RowResultsViewTest)
#include "row_results_view_test.moc"
