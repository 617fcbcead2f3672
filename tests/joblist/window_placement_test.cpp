// Where the main window opens: its stored size fitted onto the screen, so
// that a size from a larger screen, another scale or a hand-edited file
// never leaves the window or its title bar out of reach.
#include "joblist/window_placement.h"

#include <gtest/gtest.h>

#include "joblist/main_window.h"
#include "support/fake_desktop.h"

namespace kelvo {
namespace {

TEST(WindowPlacement, StoredSizeFitsOntoTheScreen) {
  struct Case {
    const char* what;
    int width, height;     // stored
    ScreenRect available;  // the screen without its panels
    FrameMargins frame;
    ScreenRect placed;
  };
  const Case cases[] = {
      {"the default size, centred", 550, 420, {0, 0, 1280, 1024}, {}, {365, 302, 550, 420}},
      {"wider and higher than the screen", 5000, 3000, {0, 0, 1280, 1024}, {}, {0, 0, 1280, 1024}},
      {"saved on a large screen, started on 800x600 under a top panel",
       1900,
       1040,
       {0, 27, 800, 573},
       {},
       {0, 27, 800, 573}},
      {"the title bar and borders stay on screen", 1900, 1040, {0, 0, 1280, 1024}, {4, 30, 4, 4}, {0, 0, 1272, 990}},
      {"scaled by 2: the screen is half as large", 1150, 760, {0, 0, 640, 512}, {}, {0, 0, 640, 512}},
      {"a screen below the smallest size: the top left shows", 1150, 760, {100, 50, 400, 300}, {}, {100, 50, 550, 420}},
      {"a second screen to the right", 700, 500, {1280, 0, 1920, 1080}, {}, {1280 + 610, 290, 700, 500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakeDesktop desktop;
    TfmMain window(desktop, {});
    window.window.SetWidth(c.width);
    window.window.SetHeight(c.height);
    EXPECT_EQ(PlaceMainWindow(window, c.available, TfmMain::kMinWidth, TfmMain::kMinHeight, c.frame), c.placed);
    // What the window holds is what it shows, and what the exit writes.
    EXPECT_EQ(window.window.Width(), c.placed.width);
    EXPECT_EQ(window.window.Height(), c.placed.height);
  }
}

// The grid area keeps its stored height where the window has room for it,
// and gets no more than a fitted window leaves.
TEST(WindowPlacement, GridAreaFitsIntoTheFittedWindow) {
  test::FakeDesktop desktop;
  TfmMain window(desktop, {});
  window.window.SetHeight(900);
  window.Panel2.SetHeight(700);
  PlaceMainWindow(window, {0, 0, 1280, 1024}, TfmMain::kMinWidth, TfmMain::kMinHeight);
  EXPECT_EQ(window.Panel2.Height(), 700);
  PlaceMainWindow(window, {0, 0, 800, 600}, TfmMain::kMinWidth, TfmMain::kMinHeight);
  EXPECT_EQ(window.Panel2.Height(),
            600 - TfmMain::kToolBarHeight - TfmMain::kSplitterHeight - TfmMain::kStatusLineHeight);
  EXPECT_GE(window.LogPanelHeight(), 0);
}

}  // namespace
}  // namespace kelvo
