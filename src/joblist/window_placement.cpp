/*
 * Sizes the main window and its grid panel to the screen's available area and returns where the
 * framed window starts, centred or pinned to the area's top left.
 */
#include "joblist/window_placement.h"

#include <algorithm>

#include "joblist/main_window.h"

namespace kelvo {

ScreenRect PlaceMainWindow(TfmMain& w, const ScreenRect& available, int minWidth, int minHeight,
                           const FrameMargins& frame) {
  const int frameWidth = frame.left + frame.right;
  const int frameHeight = frame.top + frame.bottom;
  // min then max, so the minimum wins over a room too small: stored 1600, room 1200, minimum 800
  // gives 1200; with room 600 it gives 800.
  auto fit = [](int stored, int room, int minimum) { return std::max(std::min(stored, room), minimum); };
  int width = fit(w.window.Width(), available.width - frameWidth, minWidth);
  int height = fit(w.window.Height(), available.height - frameHeight, minHeight);
  w.window.SetWidth(width);
  w.window.SetHeight(height);
  // The room left for the grid once the tool bar, splitter and status line are taken from the
  // window's height.
  int gridRoom = height - TfmMain::kToolBarHeight - TfmMain::kSplitterHeight - TfmMain::kStatusLineHeight;
  w.Panel2.SetHeight(std::max(std::min(w.Panel2.Height(), gridRoom), TfmMain::kMinGridHeight));

  // A framed window wider than the room gets offset 0: room 1080, outer 1000 starts at origin+40;
  // outer 1200 starts at origin.
  auto start = [](int origin, int room, int outer) { return origin + std::max((room - outer) / 2, 0); };
  return {start(available.left, available.width, width + frameWidth),
          start(available.top, available.height, height + frameHeight), width, height};
}

}  // namespace kelvo
