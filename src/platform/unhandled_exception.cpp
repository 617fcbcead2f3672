#include "platform/unhandled_exception.h"

#include <cstdio>
#include <mutex>

namespace kelvo {

namespace {

std::mutex reporterMutex;
std::function<void(const std::string&)>& Reporter() {
  static std::function<void(const std::string&)> reporter;
  return reporter;
}

}  // namespace

std::string ExceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

void ReportUnhandledException(std::exception_ptr error) {
  std::function<void(const std::string&)> reporter;
  {
    std::lock_guard lock(reporterMutex);
    reporter = Reporter();
  }
  std::string text = ExceptionText(error);
  if (reporter) {
    reporter(text);
  } else {
    std::fprintf(stderr, "Error: %s\n", text.c_str());
  }
}

void SetUnhandledExceptionReporter(std::function<void(const std::string&)> reporter) {
  std::lock_guard lock(reporterMutex);
  Reporter() = std::move(reporter);
}

void RunReportingExceptions(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
}

}  // namespace kelvo
