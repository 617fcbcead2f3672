// The settings dialog on screen: a fixed-size dialog with the two check
// boxes at the left, the report place, the report folder and the
// file-manager buttons at the right, and the close button at the lower
// right. Every change goes straight to the TfmSettings controls.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <utility>
#include <vector>

#include "gui/button_registry.h"
#include "platform/desktop.h"
#include "settings/settings_dialog.h"

namespace kelvo {

class SettingsDialogView : public QDialog {
  Q_OBJECT

 public:
  // parent: the main window, over which the dialog opens centred.
  SettingsDialogView(TfmSettings& dialog, QWidget* parent);
  ~SettingsDialogView() override;

  // Shows the dialog modally until it is closed.
  ModalResult Run();

  QCheckBox* SoundBox() const { return sound_; }
  QCheckBox* SyncBox() const { return sync_; }
  QCheckBox* CtdbBox() const { return ctdb_; }
  QRadioButton* PlaceButton(int item) const { return places_.at(item); }
  QLineEdit* FolderEdit() const { return folder_; }
  QToolButton* BrowseButton() const { return browse_; }
  QToolButton* Button(const kelvo::Button& model) const;

 protected:
  void done(int result) override;

 private:
  QWidget* BuildOptions();
  QWidget* BuildReportPlace();
  QToolButton* MakeButton(kelvo::Button& model, QIcon icon, int size, void (TfmSettings::*handler)());

  TfmSettings& dialog_;
  QCheckBox* sound_ = nullptr;
  QCheckBox* sync_ = nullptr;
  QCheckBox* ctdb_ = nullptr;
  QCheckBox* skipRecent_ = nullptr;
  QLineEdit* skipDays_ = nullptr;
  std::vector<QRadioButton*> places_;
  QLineEdit* folder_ = nullptr;
  QToolButton* browse_ = nullptr;
  ButtonRegistry buttons_;
};

}  // namespace kelvo
