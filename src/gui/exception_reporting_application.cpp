/*
 * Every event delivery is wrapped: an exception escaping a handler is reported and the event
 * counts as unhandled.
 */
#include "gui/exception_reporting_application.h"

#include "platform/unhandled_exception.h"

namespace kelvo {

bool ExceptionReportingApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportUnhandledException(std::current_exception());
    return false;
  }
}

}  // namespace kelvo
