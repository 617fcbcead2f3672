// Key codes the main window's shortcuts look at.
#pragma once

namespace kelvo {

enum KeyCode : int {
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyDelete = 46,
  kKeyB = 66,
  kKeyO = 79,
  kKeyP = 80,
  kKeyR = 82,
  kKeyF1 = 112,
  kKeyF2 = 113,
  kKeyF5 = 116,
};

}  // namespace kelvo
