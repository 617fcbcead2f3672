// The desktop interface on Qt: message boxes, dialogs, cursor, title,
// modal windows, notifications on the session bus, the default handler of
// files and the clipboard. Tones and the shutdown go to the routines it is
// given.
#pragma once

#include <QPointer>
#include <QProcess>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "platform/desktop.h"

namespace kelvo {

class QtDesktop : public Desktop {
 public:
  // The application title names plain message boxes.
  explicit QtDesktop(std::string applicationTitle);
  // Openers still running are no longer listened to: what they would tell
  // has nobody left to tell it to.
  ~QtDesktop() override;
  QtDesktop(const QtDesktop&) = delete;
  QtDesktop& operator=(const QtDesktop&) = delete;

  void SetMainWindow(QWidget* window) { mainWindow_ = window; }
  // The view of a dialog window; ShowModal runs it.
  void SetModalView(ModalWindow window, std::function<ModalResult()> show) { modalViews_[window] = std::move(show); }
  void SetBeeper(std::function<void(int, int)> beep) { beep_ = std::move(beep); }
  void SetShutdown(std::function<void()> shutdown) { shutdown_ = std::move(shutdown); }
  bool TerminateRequested() const { return terminate_; }

  void ShowMessage(const std::string& text) override;
  ModalResult MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                         MessageButtons buttons) override;
  void ShowError(const std::string& text) override;
  std::optional<std::string> OpenFile(const OpenFileRequest& request) override;
  std::optional<std::string> BrowseForFolder(const std::string& startFolder) override;
  void SetCursor(CursorShape shape) override;
  std::string Title() override;
  void SetTitle(const std::string& title) override;
  bool IsActiveApplication() override;
  void BringToFront() override;
  void CloseMainWindow() override;
  void Terminate() override;
  ModalResult ShowModal(ModalWindow window) override;
  void Beep(int frequencyHz, int durationMs) override;
  void ShutdownComputer() override;
  void Notify(const std::string& summary, const std::string& body) override;
  // Through xdg-open, whose exit status tells whether a program opened the
  // path; without it through Qt's own way, which only tells whether it
  // found a way to try.
  void OpenWithDefaultApp(const std::string& path, OpenFailed onFailed) override;
  void CopyToClipboard(const std::string& text) override;

 private:
  std::string applicationTitle_;
  QPointer<QWidget> mainWindow_;
  std::map<ModalWindow, std::function<ModalResult()>> modalViews_;
  std::function<void(int, int)> beep_;
  std::function<void()> shutdown_;
  bool terminate_ = false;
  bool hourGlass_ = false;
  std::vector<QPointer<QProcess>> openers_;
};

}  // namespace kelvo
