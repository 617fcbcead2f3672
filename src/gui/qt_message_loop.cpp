/*
 * Constructing the loop marks the calling thread as the user-interface thread and registers both
 * the loop and a wake hook; destroying it unregisters them.
 */
#include "gui/qt_message_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include "platform/ui_calls.h"

namespace kelvo {

QtMessageLoop::QtMessageLoop() {
  MarkUiThread();
  // The hook posts a queued call to the application object, so the pending calls run when its
  // event loop next processes events.
  SetUiCallWakeHook([] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { RunPendingUiCalls(); }, Qt::QueuedConnection);
  });
  SetMessageLoop(this);
}

QtMessageLoop::~QtMessageLoop() {
  SetMessageLoop(nullptr);
  SetUiCallWakeHook(nullptr);
}

void QtMessageLoop::ProcessMessages() {
  QCoreApplication::processEvents();
  RunPendingUiCalls();
}

void QtMessageLoop::WaitMessage() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

}  // namespace kelvo
