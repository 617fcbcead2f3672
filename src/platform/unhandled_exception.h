// Errors that no handler catches: they are shown to the user and the program
// goes on.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace kelvo {

// The text shown for an exception: its what() or a generic text.
std::string ExceptionText(std::exception_ptr error);

// Shows the error through the installed reporter (the desktop's error box);
// without one, writes it to standard error.
void ReportUnhandledException(std::exception_ptr error);

// Installs the reporter; null restores the default.
void SetUnhandledExceptionReporter(std::function<void(const std::string&)> reporter);

// Runs fn; an exception it throws is reported and swallowed. Every entry
// point from a view into the program logic goes through this.
void RunReportingExceptions(const std::function<void()>& fn);

}  // namespace kelvo
