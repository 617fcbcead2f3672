#include "headless/console_desktop.h"

#include "platform/text_lines.h"

namespace kelvo {

// Every line of the message, prefixed with the program's name.
void ConsoleDesktop::Print(const std::string& text) {
  for (const auto& line : SplitLines(text)) std::fprintf(errors_, "kelvo-batch: %s\n", line.c_str());
  std::fflush(errors_);
}

void ConsoleDesktop::ShowMessage(const std::string& text) { Print(text); }

ModalResult ConsoleDesktop::MessageBox(const std::string& text, const std::string&, MessageIcon, MessageButtons) {
  Print(text);
  return ModalResult::kOk;
}

void ConsoleDesktop::ShowError(const std::string& text) { Print("error: " + text); }

}  // namespace kelvo
