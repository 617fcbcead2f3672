// Test programs run their tests on the thread that plays the user-interface
// thread.
#include <gtest/gtest.h>

#include "platform/ui_calls.h"

int main(int argc, char** argv) {
  kelvo::MarkUiThread();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
