// Saves a picture of the window when the environment asks for one: with
// KELVO_SCREENSHOT=file.png the program grabs its main window after
// KELVO_SCREENSHOT_DELAY_MS (default 1500) and quits. Used by
// scripts/screenshot.
#pragma once

#include <QWidget>

namespace kelvo {

void ScheduleScreenshotFromEnvironment(QWidget& window);

}  // namespace kelvo
