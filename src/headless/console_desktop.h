// The desktop of a program without a window: messages go to standard
// error, dialogs are cancelled, and tones, the cursor and the shutdown do
// nothing.
#pragma once

#include <cstdio>

#include "platform/desktop.h"

namespace kelvo {

class ConsoleDesktop : public Desktop {
 public:
  explicit ConsoleDesktop(std::FILE* errors = stderr) : errors_(errors) {}

  bool TerminateRequested() const { return terminate_; }

  void ShowMessage(const std::string& text) override;
  ModalResult MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                         MessageButtons buttons) override;
  void ShowError(const std::string& text) override;
  std::optional<std::string> OpenFile(const OpenFileRequest&) override { return std::nullopt; }
  std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
  void SetCursor(CursorShape) override {}
  std::string Title() override { return title_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  bool IsActiveApplication() override { return true; }
  void BringToFront() override {}
  void CloseMainWindow() override {}
  void Terminate() override { terminate_ = true; }
  ModalResult ShowModal(ModalWindow) override { return ModalResult::kCancel; }
  void Beep(int, int) override {}
  void ShutdownComputer() override {}

 private:
  void Print(const std::string& text);

  std::FILE* errors_;
  std::string title_ = "kelvo-batch";
  bool terminate_ = false;
};

}  // namespace kelvo
