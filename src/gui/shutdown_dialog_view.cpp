#include "gui/shutdown_dialog_view.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include "gui/control_binding.h"
#include "gui/qt_text.h"
#include "platform/unhandled_exception.h"

namespace kelvo {

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 12;
constexpr int kSmallestPointSize = 6;

// The client area is fixed; a desktop font too wide for the message gets
// smaller until the text fits.
void ShrinkToFit(QLabel* label, int width) {
  QFont font = label->font();
  while (QFontMetrics(font).horizontalAdvance(label->text()) > width && font.pointSize() > kSmallestPointSize) {
    font.setPointSize(font.pointSize() - 1);
  }
  label->setFont(font);
}

}  // namespace

ShutDownDialogView::ShutDownDialogView(TfmShutDown& dialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dialog_(dialog) {
  setWindowTitle(ToQt(TfmShutDown::kCaption));
  setFixedSize(TfmShutDown::kClientWidth, TfmShutDown::kClientHeight);
  setModal(true);

  attention_ = new QLabel(this);
  BindLabel(dialog_.Label2, attention_);
  QFont bold = attention_->font();
  bold.setBold(true);
  attention_->setFont(bold);
  QPalette red = attention_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  attention_->setPalette(red);
  message_ = new QLabel(this);
  BindLabel(dialog_.Label1, message_);

  int lineHeight = attention_->sizeHint().height();
  attention_->setGeometry(kMargin, kMargin / 2, width() - 2 * kMargin, lineHeight);
  message_->setGeometry(kMargin, kMargin / 2 + lineHeight + 2, width() - 2 * kMargin, lineHeight);
  ShrinkToFit(message_, message_->width());

  ok_ = new QPushButton(this);
  cancel_ = new QPushButton(this);
  int buttonsLeft = (width() - 2 * kButtonWidth - kButtonGap) / 2;
  int buttonsTop = height() - kButtonHeight - kMargin;
  ok_->setGeometry(buttonsLeft, buttonsTop, kButtonWidth, kButtonHeight);
  cancel_->setGeometry(buttonsLeft + kButtonWidth + kButtonGap, buttonsTop, kButtonWidth, kButtonHeight);
  BindButton(dialog_.btOK, ok_, [this] { dialog_.btOKClick(); });
  BindButton(dialog_.btCancel, cancel_, [this] { dialog_.btCancelClick(); });
  setTabOrder(ok_, cancel_);

  ticker_.setTimerType(Qt::PreciseTimer);
  connect(&ticker_, &QTimer::timeout, this, [this] { RunReportingExceptions([this] { dialog_.Timer.Tick(); }); });
  dialog_.Timer.Bind([this] { FollowTimer(); });
  FollowTimer();
  dialog_.onCloseRequested = [this] { done(static_cast<int>(dialog_.Result())); };
}

ShutDownDialogView::~ShutDownDialogView() {
  dialog_.onCloseRequested = nullptr;
  dialog_.Timer.Bind(nullptr);
  dialog_.Label1.Bind(nullptr);
  dialog_.Label2.Bind(nullptr);
}

// The Qt timer runs while the dialog's timer is enabled; enabling it again
// starts a fresh period.
void ShutDownDialogView::FollowTimer() {
  bool enabled = dialog_.Timer.Enabled();
  if (enabled && (!ticker_.isActive() || ticker_.interval() != dialog_.Timer.IntervalMs())) {
    ticker_.start(dialog_.Timer.IntervalMs());
  } else if (!enabled) {
    ticker_.stop();
  }
}

ModalResult ShutDownDialogView::ShowModal() {
  dialog_.BeginModal();
  cancel_->setFocus();
  exec();
  return dialog_.Result();
}

// The dialog takes the focus from the main window, so that Enter reaches
// Cancel even where the desktop does not activate new windows.
void ShutDownDialogView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Queued: the window is on screen only after its show event.
  QTimer::singleShot(0, this, [this] { activateWindow(); });
}

// Esc does nothing here; Enter and Space press the focused button.
void ShutDownDialogView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The title bar's close button cancels.
void ShutDownDialogView::closeEvent(QCloseEvent* event) {
  if (dialog_.Result() == ModalResult::kNone && isVisible()) {
    RunReportingExceptions([this] { dialog_.FormClose(); });
  }
  event->accept();
}

}  // namespace kelvo
