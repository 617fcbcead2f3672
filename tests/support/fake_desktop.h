// A scripted desktop for tests: it records what the program asked for and
// answers dialogs from queues the test fills.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace kelvo::test {

class FakeDesktop : public Desktop {
 public:
  struct Message {
    std::string text;
    std::string caption;  // "" for a plain message box
    MessageIcon icon = MessageIcon::kNone;
  };

  // What was shown and done, in order.
  std::vector<Message> messages;
  std::vector<std::string> errors;
  std::vector<std::pair<int, int>> beeps;
  std::vector<CursorShape> cursors;
  std::vector<ModalWindow> modalShown;
  int shutdowns = 0;
  int closeRequests = 0;
  int bringToFrontCalls = 0;
  bool terminated = false;
  std::vector<std::pair<std::string, std::string>> notifications;  // summary, body
  std::vector<std::string> opened;                                 // paths given to the default handler
  std::string clipboard;
  bool active = true;
  std::string title = "Kelvo Tester v1.0.1";

  // Scripted answers; an empty queue cancels a dialog.
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
  std::deque<ModalResult> messageAnswers;
  // Runs instead of a modal window; without one the result is Cancel.
  std::function<ModalResult(ModalWindow)> onShowModal;
  std::function<void()> onCloseMainWindow;
  std::vector<OpenFileRequest> fileRequests;
  std::vector<std::string> folderStarts;

  CursorShape Cursor() const { return cursors.empty() ? CursorShape::kDefault : cursors.back(); }

  void ShowMessage(const std::string& text) override;
  ModalResult MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                         MessageButtons buttons) override;
  void ShowError(const std::string& text) override { errors.push_back(text); }
  std::optional<std::string> OpenFile(const OpenFileRequest& request) override;
  std::optional<std::string> BrowseForFolder(const std::string& startFolder) override;
  void SetCursor(CursorShape shape) override { cursors.push_back(shape); }
  std::string Title() override { return title; }
  void SetTitle(const std::string& newTitle) override { title = newTitle; }
  bool IsActiveApplication() override { return active; }
  void BringToFront() override { ++bringToFrontCalls; }
  void CloseMainWindow() override;
  void Terminate() override { terminated = true; }
  ModalResult ShowModal(ModalWindow window) override;
  void Beep(int frequencyHz, int durationMs) override { beeps.emplace_back(frequencyHz, durationMs); }
  void ShutdownComputer() override { ++shutdowns; }
  void Notify(const std::string& summary, const std::string& body) override {
    notifications.emplace_back(summary, body);
  }
  // Set: no program opens anything, and this is why.
  std::string openFailure;
  void OpenWithDefaultApp(const std::string& path, OpenFailed onFailed) override {
    opened.push_back(path);
    if (!openFailure.empty() && onFailed) onFailed(openFailure);
  }
  void CopyToClipboard(const std::string& text) override { clipboard = text; }
};

}  // namespace kelvo::test
