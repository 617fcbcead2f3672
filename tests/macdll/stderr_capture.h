// Catches what is written to the process's stderr (file descriptor 2) while
// it lives, so a test can show that a call printed nothing.
#pragma once

#include <string>

namespace kelvo::test {

class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Restores stderr and returns what was written to it.
  std::string Finish();

 private:
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace kelvo::test
