// The countdown dialog and the shutdown offer at the end of a batch, with
// the test playing the view: it ticks the timer and presses the buttons.
#include "system/shutdown_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fake_desktop.h"
#include "system/shutdown_offer.h"

namespace kelvo {
namespace {

// A modal run as the view does it: open until the dialog asks to close.
class ModalRun {
 public:
  explicit ModalRun(TfmShutDown& dialog) : dialog_(dialog) {
    dialog_.onCloseRequested = [this] { open_ = false; };
    dialog_.BeginModal();
  }
  ~ModalRun() { dialog_.onCloseRequested = nullptr; }
  bool Open() const { return open_; }
  // One timer period; the caption is read only while the dialog is open.
  void Tick() {
    dialog_.Timer.Tick();
    if (open_) shown_.push_back(dialog_.btOK.Caption());
  }
  const std::vector<std::string>& Shown() const { return shown_; }

 private:
  TfmShutDown& dialog_;
  bool open_ = true;
  std::vector<std::string> shown_;
};

void Arm(TfmShutDown& dialog, int seconds = 60) {
  dialog.SecondsLeft = seconds;
  dialog.Timer.SetEnabled(true);
}

TEST(ShutDownDialog, StartsIdleWithTheDesignTexts) {
  TfmShutDown dialog;
  EXPECT_EQ(dialog.Label2.Caption(), "Attention!");
  EXPECT_EQ(dialog.Label1.Caption(), "All processes done. You computer wil be shutdown.");
  EXPECT_EQ(dialog.btOK.Caption(), "OK");
  EXPECT_EQ(dialog.btCancel.Caption(), "Cancel");
  EXPECT_FALSE(dialog.Timer.Enabled());
  EXPECT_EQ(dialog.Timer.IntervalMs(), 1000);
}

TEST(ShutDownDialog, CountdownRunsOutIntoOkAtTheSixtyFirstTick) {
  TfmShutDown dialog;
  Arm(dialog);
  ModalRun run(dialog);
  EXPECT_EQ(dialog.btOK.Caption(), "OK");  // until the first tick
  for (int tick = 1; tick <= 60; ++tick) run.Tick();
  ASSERT_TRUE(run.Open());
  std::vector<std::string> expected;
  for (int left = 60; left >= 1; --left) expected.push_back("OK (" + std::to_string(left) + ")");
  EXPECT_EQ(run.Shown(), expected);  // OK (1) is the last caption shown

  run.Tick();
  EXPECT_FALSE(run.Open());
  EXPECT_EQ(dialog.Result(), ModalResult::kOk);
  EXPECT_EQ(dialog.btOK.Caption(), "OK (0)");  // set as the dialog closes
  EXPECT_FALSE(dialog.Timer.Enabled());
  run.Tick();  // a stray tick after the end changes nothing
  EXPECT_EQ(dialog.btOK.Caption(), "OK (0)");
}

// How the user ends the dialog after a few ticks, and what that gives.
struct Ending {
  const char* name;
  std::function<void(TfmShutDown&)> act;
  ModalResult result;
};

TEST(ShutDownDialog, ButtonsAndCloseButtonEndTheCount) {
  const Ending endings[] = {
      {"OK", [](TfmShutDown& d) { d.btOKClick(); }, ModalResult::kOk},
      {"Cancel", [](TfmShutDown& d) { d.btCancelClick(); }, ModalResult::kCancel},
      {"close button", [](TfmShutDown& d) { d.FormClose(); }, ModalResult::kCancel},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    TfmShutDown dialog;
    Arm(dialog);
    ModalRun run(dialog);
    for (int tick = 0; tick < 3; ++tick) run.Tick();
    ending.act(dialog);
    EXPECT_FALSE(run.Open());
    EXPECT_EQ(dialog.Result(), ending.result);
    EXPECT_FALSE(dialog.Timer.Enabled());
    run.Tick();
    EXPECT_EQ(dialog.btOK.Caption(), "OK (58)");
    EXPECT_EQ(dialog.SecondsLeft, 57);
  }
}

TEST(ShutDownDialog, NextShowingKeepsTheOldCaptionUntilItsFirstTick) {
  TfmShutDown dialog;
  Arm(dialog);
  {
    ModalRun first(dialog);
    for (int tick = 0; tick < 5; ++tick) first.Tick();
    dialog.btCancelClick();
  }
  Arm(dialog);
  ModalRun second(dialog);
  EXPECT_EQ(dialog.Result(), ModalResult::kNone);
  EXPECT_EQ(dialog.btOK.Caption(), "OK (56)");
  second.Tick();
  EXPECT_EQ(dialog.btOK.Caption(), "OK (60)");
}

// The desktop shows the dialog through this stand-in for the view.
void PlayTheView(test::FakeDesktop& desktop, TfmShutDown& dialog, std::function<void(ModalRun&)> user) {
  desktop.onShowModal = [&dialog, user](ModalWindow window) {
    EXPECT_EQ(window, ModalWindow::kShutDown);
    EXPECT_EQ(dialog.SecondsLeft, 60);
    EXPECT_TRUE(dialog.Timer.Enabled());
    ModalRun run(dialog);
    user(run);
    return run.Open() ? ModalResult::kNone : dialog.Result();
  };
}

struct Offer {
  const char* name;
  std::function<void(TfmShutDown&, ModalRun&)> user;
  bool accepted;
};

TEST(ShutdownOffer, OkOrTheCountRunningOutAccepts) {
  const Offer offers[] = {
      {"OK", [](TfmShutDown& d, ModalRun&) { d.btOKClick(); }, true},
      {"count runs out",
       [](TfmShutDown&, ModalRun& run) {
         while (run.Open()) run.Tick();
       },
       true},
      {"Cancel",
       [](TfmShutDown& d, ModalRun& run) {
         run.Tick();
         d.btCancelClick();
       },
       false},
      {"close button", [](TfmShutDown& d, ModalRun&) { d.FormClose(); }, false},
  };
  for (const Offer& offer : offers) {
    SCOPED_TRACE(offer.name);
    test::FakeDesktop desktop;
    TfmShutDown dialog;
    PlayTheView(desktop, dialog, [&](ModalRun& run) { offer.user(dialog, run); });
    EXPECT_EQ(OfferShutdown(dialog, desktop), offer.accepted);
    EXPECT_EQ(desktop.modalShown.size(), 1u);
    EXPECT_FALSE(dialog.Timer.Enabled());
  }
}

TEST(ShutdownOffer, NoViewMeansNoShutdownAndAStoppedTimer) {
  test::FakeDesktop desktop;
  desktop.onShowModal = [](ModalWindow) { return ModalResult::kNone; };
  TfmShutDown dialog;
  EXPECT_FALSE(OfferShutdown(dialog, desktop));
  EXPECT_FALSE(dialog.Timer.Enabled());
}

class ShutdownAfterBatchTest : public ::testing::Test {
 protected:
  ShutdownAfterBatchTest() {
    box_.onClick = [this] { ++boxClicks_; };
    box_.SetCheckedQuietly(true);
    desktop_.onCloseMainWindow = [this] { shutdownsWhenClosing_ = desktop_.shutdowns; };
  }
  test::FakeDesktop desktop_;
  TfmShutDown dialog_;
  CheckBox box_;  // "Shutdown PC"
  int boxClicks_ = 0;
  int shutdownsWhenClosing_ = -1;
};

TEST_F(ShutdownAfterBatchTest, OkShutsDownOnceThenClosesTheWindow) {
  PlayTheView(desktop_, dialog_, [this](ModalRun&) { dialog_.btOKClick(); });
  ShutdownAfterBatch(box_, dialog_, desktop_);
  EXPECT_EQ(desktop_.shutdowns, 1);
  EXPECT_EQ(desktop_.closeRequests, 1);
  EXPECT_EQ(shutdownsWhenClosing_, 1);  // the shutdown is asked for first
  EXPECT_TRUE(box_.Checked());
}

TEST_F(ShutdownAfterBatchTest, CancelUnchecksTheBoxAndAsksForNothing) {
  PlayTheView(desktop_, dialog_, [this](ModalRun& run) {
    run.Tick();
    dialog_.btCancelClick();
  });
  ShutdownAfterBatch(box_, dialog_, desktop_);
  EXPECT_EQ(desktop_.shutdowns, 0);
  EXPECT_EQ(desktop_.closeRequests, 0);
  EXPECT_FALSE(box_.Checked());
  EXPECT_EQ(boxClicks_, 1);  // unchecked as a click would
}

TEST_F(ShutdownAfterBatchTest, UncheckedBoxShowsNoDialog) {
  box_.SetCheckedQuietly(false);
  ShutdownAfterBatch(box_, dialog_, desktop_);
  EXPECT_TRUE(desktop_.modalShown.empty());
  EXPECT_EQ(desktop_.shutdowns, 0);
  EXPECT_EQ(desktop_.closeRequests, 0);
}

}  // namespace
}  // namespace kelvo
