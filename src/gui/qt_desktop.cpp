/*
 * Implements the desktop interface with Qt widgets and services. Message boxes and file dialogs
 * open over the active modal widget or, failing that, the main window. The main window is held
 * through a QPointer, so calls made after it is destroyed fall back to the application title or do
 * nothing. Tones, the shutdown and the modal windows run callbacks the owner registers beforehand.
 * OpenWithDefaultApp starts xdg-open processes that it tracks in openers_, so the destructor can
 * disconnect the ones still running.
 */
#include "gui/qt_desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

#include "gui/desktop_notification.h"
#include "gui/qt_text.h"

namespace kelvo {

namespace {

QString Q(const std::string& text) { return ToQt(text); }
std::string S(const QString& text) { return FromQt(text); }

// kNone, like any value outside the listed enumerators, gives NoIcon.
QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kWarning:
      return QMessageBox::Warning;
    case MessageIcon::kError:
      return QMessageBox::Critical;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

// kOk, like any unlisted value, gives an Ok button alone.
QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::kYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::kOk:
      break;
  }
  return QMessageBox::Ok;
}

// exec returns the standard button that was pressed; any value other than these four gives kNone.
ModalResult FromQt(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return ModalResult::kOk;
    case QMessageBox::Cancel:
      return ModalResult::kCancel;
    case QMessageBox::Yes:
      return ModalResult::kYes;
    case QMessageBox::No:
      return ModalResult::kNo;
    default:
      return ModalResult::kNone;
  }
}

QString Lines(const std::string& text) { return ToQtLines(text); }

// Boxes and dialogs open over the modal dialog that is showing, if any, so
// they never end up behind it.
QWidget* DialogParent(QWidget* mainWindow) {
  QWidget* modal = QApplication::activeModalWidget();
  return modal ? modal : mainWindow;
}

}  // namespace

QtDesktop::QtDesktop(std::string applicationTitle) : applicationTitle_(std::move(applicationTitle)) {}

QtDesktop::~QtDesktop() {
  // Openers already deleted through deleteLater read as null here and are skipped.
  for (const QPointer<QProcess>& opener : openers_) {
    if (opener) QObject::disconnect(opener, nullptr, nullptr, nullptr);
  }
}

void QtDesktop::ShowMessage(const std::string& text) {
  MessageBox(text, applicationTitle_, MessageIcon::kNone, MessageButtons::kOk);
}

ModalResult QtDesktop::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                  MessageButtons buttons) {
  // The box lives on the stack; exec blocks in a nested event loop until the box is closed.
  QMessageBox box(ToQt(icon), Q(caption), Lines(text), ToQt(buttons), DialogParent(mainWindow_));
  return FromQt(box.exec());
}

void QtDesktop::ShowError(const std::string& text) {
  MessageBox(text, "Error", MessageIcon::kError, MessageButtons::kOk);
}

std::optional<std::string> QtDesktop::OpenFile(const OpenFileRequest& request) {
  QStringList filters;
  // Each filter becomes "description (pattern)", and the filters are joined with ";;": {"Cue
  // sheets", "*.cue"} gives "Cue sheets (*.cue)".
  for (const auto& filter : request.filters) filters << Q(filter.description + " (" + filter.pattern + ")");
  QString file =
      QFileDialog::getOpenFileName(DialogParent(mainWindow_), Q(request.title), QString(), filters.join(";;"));
  // The dialog returns an empty name when it is cancelled.
  if (file.isEmpty()) return std::nullopt;
  return S(file);
}

std::optional<std::string> QtDesktop::BrowseForFolder(const std::string& startFolder) {
  QString folder = QFileDialog::getExistingDirectory(DialogParent(mainWindow_), QString(), Q(startFolder));
  if (folder.isEmpty()) return std::nullopt;
  return S(folder);
}

void QtDesktop::SetCursor(CursorShape shape) {
  bool hourGlass = shape == CursorShape::kHourGlass;
  // Qt stacks override cursors, so each restore must match exactly one set; the flag keeps two
  // hour-glass calls in a row from leaving a wait cursor that a single arrow call cannot remove.
  if (hourGlass == hourGlass_) return;
  hourGlass_ = hourGlass;
  if (hourGlass) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

std::string QtDesktop::Title() { return mainWindow_ ? S(mainWindow_->windowTitle()) : applicationTitle_; }

void QtDesktop::SetTitle(const std::string& title) {
  if (mainWindow_) mainWindow_->setWindowTitle(Q(title));
}

bool QtDesktop::IsActiveApplication() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

void QtDesktop::BringToFront() {
  if (!mainWindow_) return;
  // raise alone does not restore a minimised window.
  if (mainWindow_->isMinimized()) mainWindow_->showNormal();
  mainWindow_->raise();
  mainWindow_->activateWindow();
}

void QtDesktop::CloseMainWindow() {
  if (mainWindow_) mainWindow_->close();
}

// Only sets the flag; the owner reads it through TerminateRequested.
void QtDesktop::Terminate() { terminate_ = true; }

ModalResult QtDesktop::ShowModal(ModalWindow window) {
  auto view = modalViews_.find(window);
  // A window with no registered view shows nothing and gives kNone.
  return view == modalViews_.end() ? ModalResult::kNone : view->second();
}

void QtDesktop::Beep(int frequencyHz, int durationMs) {
  if (beep_) beep_(frequencyHz, durationMs);
}

void QtDesktop::ShutdownComputer() {
  if (shutdown_) shutdown_();
}

void QtDesktop::Notify(const std::string& summary, const std::string& body) {
  SendDesktopNotification(QDBusConnection::sessionBus(), Q(summary), Q(body));
}

void QtDesktop::OpenWithDefaultApp(const std::string& path, OpenFailed onFailed) {
  QString opener = QStandardPaths::findExecutable("xdg-open");
  if (opener.isEmpty()) {
    // onFailed is called only when openUrl reports failure and a callback was given.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path))) && onFailed) {
      onFailed("No program to open files with is installed (xdg-open).");
    }
    return;
  }
  // Drops the entries whose processes are already deleted, so the list does not grow with every
  // open.
  std::erase_if(openers_, [](const QPointer<QProcess>& process) { return process.isNull(); });
  // Parented to the application rather than to this object, so the process can outlive it; it is
  // deleted through deleteLater once it finishes or fails.
  auto* process = new QProcess(qApp);
  openers_.emplace_back(process);
  process->setProgram(opener);
  process->setArguments({Q(path)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  // Its last line on standard error says why it failed; a program it runs
  // may write more there, which is read and let go.
  auto tail = std::make_shared<QByteArray>();
  // Keeps only the last 4096 bytes: if 5000 bytes have arrived, the first 904 are dropped.
  QObject::connect(process, &QProcess::readyReadStandardError, process,
                   [process, tail] { *tail = (*tail + process->readAllStandardError()).right(4096); });
  // deleteLater only schedules the deletion, so the process can still be read below. The last
  // non-blank line is chosen after trimming: "warn\nno handler\n\n" gives "no handler".
  auto fail = [onFailed, tail, process] {
    process->deleteLater();
    *tail += process->readAllStandardError();
    QByteArray lastLine;
    for (const QByteArray& line : tail->split('\n')) {
      if (!line.trimmed().isEmpty()) lastLine = line.trimmed();
    }
    // Decoded as local 8-bit text; with nothing on standard error the callback gets an empty
    // string.
    if (onFailed) onFailed(S(QString::fromLocal8Bit(lastLine)));
  };
  // Only a normal exit with code 0 counts as success; a non-zero code or a crash fails.
  QObject::connect(process, &QProcess::finished, process, [process, fail](int code, QProcess::ExitStatus status) {
    if (status == QProcess::NormalExit && code == 0) {
      process->deleteLater();
    } else {
      fail();
    }
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [fail](QProcess::ProcessError error) {
    // A process that never started emits no finished signal, so this is the only report of that
    // case; a crash also ends in finished, which already handles it.
    if (error == QProcess::FailedToStart) fail();
  });
  process->start();
}

void QtDesktop::CopyToClipboard(const std::string& text) {
  // QGuiApplication::clipboard can return null, which is why the pointer is checked.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(Q(text));
}

}  // namespace kelvo
