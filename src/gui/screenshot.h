// Saves a picture of the window when the environment asks for one: with
// KELVO_SCREENSHOT=file.png the program grabs its main window after
// KELVO_SCREENSHOT_DELAY_MS (default 1500) and quits. With
// KELVO_SCREENSHOT_BATCH=1 it first runs a batch over the rows and grabs the
// window when the batch is over. Used by scripts/screenshot.
#pragma once

#include <QWidget>
#include <functional>

namespace kelvo {

void ScheduleScreenshotFromEnvironment(QWidget& window, std::function<void()> runBatch);

}  // namespace kelvo
