// Opening a report or a folder with the desktop's default program: when the
// desktop's opener gives up, or there is none, the window is told why; an
// opener that succeeds says nothing.
#include <sys/stat.h>

#include <QTest>
#include <cstdlib>

#include "gui/qt_desktop.h"
#include "support/temp_dir.h"

using namespace kelvo;

namespace {

// An xdg-open that opens paths ending in "ok", takes a while for "slow",
// and gives up on anything else as xdg-open does: a line on standard error
// (after a line of the program it tried, which comes apart from it) and
// exit status 3.
constexpr const char* kOpener =
    "#!/bin/sh\n"
    "case \"$1\" in\n"
    "  *ok) exit 0 ;;\n"
    "  *slow) sleep 1; exit 3 ;;\n"
    "esac\n"
    "echo 'a line from the program it tried' >&2\n"
    "sleep 0.2\n"
    "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
    "exit 3\n";

// PATH set for a scope.
struct PathSetting {
  QByteArray saved = qgetenv("PATH");
  explicit PathSetting(const std::string& path) { qputenv("PATH", QByteArray::fromStdString(path)); }
  ~PathSetting() { qputenv("PATH", saved); }
};

}  // namespace

class DesktopOpenTest : public QObject {
  Q_OBJECT

 private slots:
  void AnOpenerThatGivesUpIsTold() {
    test::TempDir dir;
    std::string opener = dir.Write("bin/xdg-open", kOpener);
    QCOMPARE(::chmod(opener.c_str(), 0755), 0);
    PathSetting path(dir / "bin" + ":" + qgetenv("PATH").toStdString());
    QtDesktop desktop("test");
    std::vector<std::string> told;
    auto tell = [&told](const std::string& why) { told.push_back(why); };
    desktop.OpenWithDefaultApp(dir / "report-ok", tell);
    desktop.OpenWithDefaultApp(dir / "report.txt", tell);
    QTRY_COMPARE(told.size(), size_t(1));
    QTest::qWait(300);  // the one that opened stays quiet
    QCOMPARE(told, std::vector<std::string>{"xdg-open: no method available for opening '" + dir / "report.txt" + "'"});
  }

  void WithoutAnOpenerItIsSaidAtOnce() {
    test::TempDir dir;
    PathSetting path(dir / "empty");
    QtDesktop desktop("test");
    std::vector<std::string> told;
    desktop.OpenWithDefaultApp(dir / "report.txt", [&told](const std::string& why) { told.push_back(why); });
    QCOMPARE(told.size(), size_t(1));
    QVERIFY(told[0].find("xdg-open") != std::string::npos);
  }

  // The desktop goes at exit, before the openers it started end: they have
  // nobody left to tell.
  void OpenersOutlivingTheDesktopTellNobody() {
    test::TempDir dir;
    std::string opener = dir.Write("bin/xdg-open", kOpener);
    QCOMPARE(::chmod(opener.c_str(), 0755), 0);
    PathSetting path(dir / "bin" + ":" + qgetenv("PATH").toStdString());
    int told = 0;
    {
      QtDesktop desktop("test");
      desktop.OpenWithDefaultApp(dir / "slow", [&told](const std::string&) { ++told; });
    }
    QTest::qWait(1500);
    QCOMPARE(told, 0);
  }
};

QTEST_MAIN(DesktopOpenTest)
#include "desktop_open_test.moc"
