// Where the main window opens: its stored size fitted onto the screen it
// opens on, so that a size saved on a larger screen, at another scale, or
// edited by hand never puts the window (or its title bar) out of reach.
#pragma once

namespace kelvo {

class TfmMain;

// A rectangle in the desktop's coordinates.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// What the desktop draws around a window: title bar and borders.
struct FrameMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The window's size (without the frame) cut to what the screen's available
// area leaves inside the frame, never below minimum; then centred on the
// area. A window that cannot fit (its smallest size on a small screen)
// starts at the area's top left, where its title bar and tool bar show.
// The window's model takes the fitted size and a grid area no higher than
// the window leaves, so what is written back at exit is what was shown.
// Returns the frame's top left corner with the window's width and height.
ScreenRect PlaceMainWindow(TfmMain& window, const ScreenRect& available, int minWidth, int minHeight,
                           const FrameMargins& frame = {});

}  // namespace kelvo
