// The shutdown countdown dialog on screen: fixed size, centred over the main
// window, Cancel focused. A Qt timer ticks the dialog's timer while it is
// enabled; the buttons and the title bar's close button go to the handlers.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "system/shutdown_dialog.h"

namespace kelvo {

class ShutDownDialogView : public QDialog {
  Q_OBJECT

 public:
  // The dialog opens centred over parent (the main window).
  ShutDownDialogView(TfmShutDown& dialog, QWidget* parent);
  ~ShutDownDialogView() override;

  // Runs the dialog modally and returns its result.
  ModalResult ShowModal();

  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QLabel* Attention() const { return attention_; }
  QLabel* Message() const { return message_; }
  const QTimer* Ticker() const { return &ticker_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FollowTimer();

  TfmShutDown& dialog_;
  QLabel* attention_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTimer ticker_;
};

}  // namespace kelvo
