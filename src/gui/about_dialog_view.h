// The About box: the program's version and licence, and the libraries it
// runs on with the versions actually loaded (Qt, the decoder libraries, the
// FFmpeg behind libMACDll.so and the verifier's libcurl).
#pragma once

#include <QDialog>
#include <QPushButton>

#include "platform/desktop.h"

namespace kelvo {

class AboutDialogView : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialogView(QWidget* parent);

  // Shows the box modally until it is closed.
  ModalResult Run();

  QPushButton* AboutQtButton() const { return aboutQt_; }
  QPushButton* CloseButton() const { return close_; }

 private:
  QWidget* BuildLibraries();

  QPushButton* aboutQt_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace kelvo
