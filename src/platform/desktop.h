// What the windows need from the desktop: message boxes, dialogs, the mouse
// cursor, the application's title, bringing the window forward, closing,
// modal windows, tones, the shutdown, notifications, opening files with the
// desktop's default handler and the clipboard. The GUI implements it with Qt;
// tests script a fake.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

enum class MessageIcon { kNone, kInformation, kWarning, kError, kQuestion };
enum class MessageButtons { kOk, kOkCancel, kYesNo };
enum class ModalResult { kNone, kOk, kCancel, kYes, kNo };
enum class CursorShape { kDefault, kHourGlass };
// The program's dialog windows that the main window shows modally.
enum class ModalWindow { kSettings, kShutDown, kAbout };

struct FileFilter {
  std::string description;  // "CUE - file"
  std::string pattern;      // "*.cue"
};

struct OpenFileRequest {
  std::string title;
  std::vector<FileFilter> filters;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // A plain message box: the application title as caption, an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual ModalResult MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                 MessageButtons buttons = MessageButtons::kOk) = 0;
  // The standard error box for errors that nothing else handles.
  virtual void ShowError(const std::string& text) = 0;

  // The chosen file's full path, or nothing when cancelled.
  virtual std::optional<std::string> OpenFile(const OpenFileRequest& request) = 0;
  // The chosen folder, or nothing when cancelled.
  virtual std::optional<std::string> BrowseForFolder(const std::string& startFolder) = 0;

  virtual void SetCursor(CursorShape shape) = 0;
  // The title of the program's window in the task bar.
  virtual std::string Title() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // The program's window is the active one.
  virtual bool IsActiveApplication() = 0;
  // Restores the window when minimised and brings it to the front.
  virtual void BringToFront() = 0;
  // Closes the main window (closing runs the close query).
  virtual void CloseMainWindow() = 0;
  // Tells the program to end as soon as its message loop runs.
  virtual void Terminate() = 0;
  virtual ModalResult ShowModal(ModalWindow window) = 0;
  // A tone of the given pitch and length; nothing without a sound device.
  virtual void Beep(int frequencyHz, int durationMs) = 0;
  // The forced power-off of the computer.
  virtual void ShutdownComputer() = 0;
  // A desktop notification; nothing where the desktop has no notification service.
  virtual void Notify(const std::string& /*summary*/, const std::string& /*body*/) {}
  // Why no program could open a file or folder.
  using OpenFailed = std::function<void(const std::string& why)>;
  // Opens a file or folder with the desktop's default handler; onFailed is
  // told when no program opens it, which may be later, once the handler
  // has given up.
  virtual void OpenWithDefaultApp(const std::string& /*path*/, OpenFailed /*onFailed*/) {}
  virtual void CopyToClipboard(const std::string& /*text*/) {}
};

}  // namespace kelvo
