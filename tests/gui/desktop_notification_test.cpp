// Desktop notifications over D-Bus, against a private bus that the test
// starts with its own notification service, or none.
#include "gui/desktop_notification.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTest>

using namespace kelvo;

// Stands in for the desktop's notification server.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // Every Notify call appends to these lists, so comparing whole lists also catches a second,
  // duplicate call.
  QStringList summaries, bodies;

 public slots:
  // Exported through ExportAllSlots with the Notify argument list. It returns 1 as the
  // notification id.
  uint Notify(const QString& /*app*/, uint /*replacesId*/, const QString& /*icon*/, const QString& summary,
              const QString& body, const QStringList& /*actions*/, const QVariantMap& /*hints*/, int /*timeout*/) {
    summaries << summary;
    bodies << body;
    return 1;
  }
};

namespace {

// These are globals because Qt takes a plain function pointer as its message handler.
int warnings = 0;
QtMessageHandler previousHandler = nullptr;

// Every message other than debug or info is counted, then passed on to the handler that was
// installed before. previousHandler must therefore be set before any message arrives.
void CountWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) ++warnings;
  previousHandler(type, context, message);
}

// A session bus of the test's own, and Qt's warnings counted while it runs.
struct PrivateBus {
  QProcess daemon;
  QString address;

  // The counter is reset for each bus, so each test counts only its own warnings.
  PrivateBus() {
    warnings = 0;
    previousHandler = qInstallMessageHandler(CountWarnings);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");  // its messages in English, whatever the caller's locale
    env.remove("LANGUAGE");
    daemon.setProcessEnvironment(env);
    // --nofork keeps the daemon as a child process that terminate() can reach. --print-address=1
    // writes the bus address on standard output.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    QVERIFY2(daemon.waitForStarted(), "dbus-daemon (package dbus-daemon) is needed");
    QTRY_VERIFY(daemon.canReadLine());
    address = QString::fromUtf8(daemon.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon.terminate();
    daemon.waitForFinished();
    // The handler is restored only after the daemon is gone, so messages logged while it shuts
    // down are still counted.
    qInstallMessageHandler(previousHandler);
  }
};

}  // namespace

class DesktopNotificationTest : public QObject {
  Q_OBJECT

 private slots:
  void NoServiceMeansNothingAndNoError() {
    PrivateBus bus;
    // Each connection gets its own name because Qt reuses an existing named connection.
    QDBusConnection client = QDBusConnection::connectToBus(bus.address, "lonely");
    QVERIFY(client.isConnected());
    // A bus with no service and a bus that cannot be reached must both give false.
    QVERIFY(!SendDesktopNotification(client, "Kelvo Tester", "1 accurate"));
    QDBusConnection nowhere = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nowhere");
    QVERIFY(!SendDesktopNotification(nowhere, "Kelvo Tester", "1 accurate"));
    // Waiting lets late replies or warnings arrive before the count is checked.
    QTest::qWait(100);
    QCOMPARE(warnings, 0);
  }

  void ServiceGetsTheSummary() {
    PrivateBus bus;
    QDBusConnection server = QDBusConnection::connectToBus(bus.address, "server");
    FakeNotifications service;
    // The object path is registered before the service name is claimed, so a call that finds the
    // name also finds the object.
    QVERIFY(server.registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots));
    QVERIFY(server.registerService("org.freedesktop.Notifications"));
    QDBusConnection client = QDBusConnection::connectToBus(bus.address, "client");
    QVERIFY(SendDesktopNotification(client, "Kelvo Tester: batch done", "12 accurate \u00b7 1 error"));
    // QTRY is needed because the call reaches the service through the event loop.
    QTRY_COMPARE(service.summaries, QStringList{"Kelvo Tester: batch done"});
    QCOMPARE(service.bodies, QStringList{"12 accurate \u00b7 1 error"});
    QCOMPARE(warnings, 0);
  }
};

QTEST_MAIN(DesktopNotificationTest)
#include "desktop_notification_test.moc"
