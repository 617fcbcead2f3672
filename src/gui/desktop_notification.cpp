/*
 * Sends one Notify call to the freedesktop notification service, after checking that the service
 * is registered on the bus or can be activated by it. send only queues the call; no reply is
 * awaited.
 */
#include "gui/desktop_notification.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace kelvo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kDefaultTimeout = -1;  // the server's own

// Asking first keeps a bus without the service from answering with an error.
bool ServiceAvailable(const QDBusConnection& bus) {
  QDBusConnectionInterface* daemon = bus.interface();
  if (!daemon) return false;
  // A running service is enough; otherwise one the bus can start on demand also counts.
  if (daemon->isServiceRegistered(kService).value()) return true;
  return daemon->activatableServiceNames().value().contains(kService);
}

}  // namespace

bool SendDesktopNotification(const QDBusConnection& bus, const QString& summary, const QString& body) {
  if (!bus.isConnected() || !ServiceAvailable(bus)) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  // In the Notify order: application name, replaces-id 0 for a new notification, icon name,
  // summary, body, no actions, no hints, and the timeout.
  call << QGuiApplication::applicationName() << 0U << QStringLiteral("dialog-information") << summary << body
       << QStringList() << QVariantMap() << kDefaultTimeout;
  call.setAutoStartService(true);
  // True means only that the message was queued, not that a notification was shown.
  return bus.send(call);
}

}  // namespace kelvo
