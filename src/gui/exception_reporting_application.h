// The application object: an exception that escapes an event handler is
// shown in an error box and the program goes on.
#pragma once

#include <QApplication>

namespace kelvo {

class ExceptionReportingApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kelvo
