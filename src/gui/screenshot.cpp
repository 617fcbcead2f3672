/*
 * Reads the screenshot settings from the environment and arms one timer on the application. When
 * the timer fires it optionally runs the batch, grabs the window if it still exists, and quits.
 */
#include "gui/screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/unhandled_exception.h"

namespace kelvo {

void ScheduleScreenshotFromEnvironment(QWidget& window, std::function<void()> runBatch) {
  const char* file = std::getenv("KELVO_SCREENSHOT");
  if (!file || !*file) return;
  const char* delay = std::getenv("KELVO_SCREENSHOT_DELAY_MS");
  const char* batch = std::getenv("KELVO_SCREENSHOT_BATCH");
  bool withBatch = batch && std::string_view(batch) == "1";
  // If the delay variable is unset, 1500 ms is used; text that atoi cannot read gives 0.
  int ms = delay ? std::atoi(delay) : 1500;
  QString path = QString::fromLocal8Bit(file);
  // The window may be gone before the timer fires; in that case nothing is saved, but the
  // application still quits.
  QPointer<QWidget> target(&window);
  QTimer::singleShot(ms, qApp, [target, path, withBatch, runBatch] {
    // The batch runs to its end inside the callback, before the grab; its exceptions are reported
    // here rather than leaving the timer callback.
    if (withBatch) RunReportingExceptions(runBatch);
    if (target && !target->grab().save(path, "PNG")) std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
    QApplication::quit();
  });
}

}  // namespace kelvo
