/*
 * Points file descriptor 2 at an unlinked temporary file from construction until Finish, which
 * puts the saved descriptor back and reads the file; later calls return empty.
 */
#include "stderr_capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace kelvo::test {

StderrCapture::StderrCapture() {
  // Flushes so text buffered earlier still reaches the real stderr.
  std::fflush(stderr);
  char name[] = "/tmp/kelvo-stderr-XXXXXX";
  file_ = ::mkstemp(name);
  if (file_ < 0) throw std::runtime_error("cannot create a file for stderr");
  ::unlink(name);
  saved_ = ::dup(2);
  ::dup2(file_, 2);
}

StderrCapture::~StderrCapture() { Finish(); }

std::string StderrCapture::Finish() {
  if (saved_ < 0) return "";
  std::fflush(stderr);
  ::dup2(saved_, 2);
  ::close(saved_);
  saved_ = -1;
  std::string text;
  char buffer[4096];
  ssize_t n;
  ::lseek(file_, 0, SEEK_SET);
  while ((n = ::read(file_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ::close(file_);
  return text;
}

}  // namespace kelvo::test
