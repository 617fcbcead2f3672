#include "support/fake_desktop.h"

namespace kelvo::test {

namespace {

std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
  if (answers.empty()) return std::nullopt;
  auto answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace

void FakeDesktop::ShowMessage(const std::string& text) { messages.push_back({text, "", MessageIcon::kNone}); }

ModalResult FakeDesktop::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                    MessageButtons /*buttons*/) {
  messages.push_back({text, caption, icon});
  if (messageAnswers.empty()) return ModalResult::kOk;
  ModalResult answer = messageAnswers.front();
  messageAnswers.pop_front();
  return answer;
}

std::optional<std::string> FakeDesktop::OpenFile(const OpenFileRequest& request) {
  fileRequests.push_back(request);
  return Next(fileAnswers);
}

std::optional<std::string> FakeDesktop::BrowseForFolder(const std::string& startFolder) {
  folderStarts.push_back(startFolder);
  return Next(folderAnswers);
}

void FakeDesktop::CloseMainWindow() {
  ++closeRequests;
  if (onCloseMainWindow) onCloseMainWindow();
}

ModalResult FakeDesktop::ShowModal(ModalWindow window) {
  modalShown.push_back(window);
  return onShowModal ? onShowModal(window) : ModalResult::kCancel;
}

}  // namespace kelvo::test
