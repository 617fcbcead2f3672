// A desktop notification through the freedesktop notification service
// (org.freedesktop.Notifications, method Notify) on a D-Bus connection.
#pragma once

#include <QDBusConnection>
#include <QString>

namespace kelvo {

// Sends the notification without waiting for an answer; false, and nothing
// sent, when the bus is not there or no notification service runs on it
// or can be started by it.
bool SendDesktopNotification(const QDBusConnection& bus, const QString& summary, const QString& body);

}  // namespace kelvo
