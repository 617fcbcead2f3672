/*
 * Builds the settings dialog's widgets and binds each one to its control in TfmSettings. The
 * visibility of the model's window is kept in step with the dialog: Run sets it, done clears it,
 * and a hide coming from the model rejects the dialog. Every button made by MakeButton is
 * registered, so that Button can find the widget for a model button.
 */
#include "gui/settings_dialog_view.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/control_binding.h"
#include "gui/icons.h"
#include "platform/unhandled_exception.h"
#include "settings/settings_file.h"

namespace kelvo {

namespace {

// Sizes in pixels; MakeButton uses them as lower bounds, and the style's size hint can make a
// button larger.
constexpr int kSmallButton = 24;
constexpr int kCloseButton = 36;

}  // namespace

SettingsDialogView::SettingsDialogView(TfmSettings& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
  setWindowTitle(TfmSettings::kCaption);
  // Only a close button in the title bar.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 8);
  layout->setSpacing(8);
  layout->addWidget(BuildOptions());
  layout->addWidget(BuildReportPlace(), 1);
  // The design's size, unless the desktop's fonts need more room.
  QSize needed = layout->minimumSize();
  // Each dimension takes the larger of the design and the layout's minimum, so a minimum width of
  // 420 beats a smaller design width.
  setFixedSize(std::max(TfmSettings::kClientWidth, needed.width()),
               std::max(TfmSettings::kClientHeight, needed.height()));

  // A close from code (btCloseClick) ends the modal run.
  dialog_.window.Bind([this] {
    // done hides the dialog before it clears the model's visibility, so this check stops that
    // clearing from calling reject a second time.
    if (!dialog_.window.Visible() && isVisible()) reject();
  });
}

// Unbinds, so that the model no longer calls into a destroyed view.
SettingsDialogView::~SettingsDialogView() { dialog_.window.Bind(nullptr); }

QWidget* SettingsDialogView::BuildOptions() {
  auto* options = new QWidget(this);
  auto* column = new QVBoxLayout(options);
  column->setContentsMargins(0, 4, 0, 0);
  sound_ = new QCheckBox(options);
  sync_ = new QCheckBox(options);
  ctdb_ = new QCheckBox(options);
  BindCheckBox(dialog_.chbSound, sound_);
  BindCheckBox(dialog_.chbSynhronize, sync_);
  BindCheckBox(dialog_.chbCTDB, ctdb_);
  skipRecent_ = new QCheckBox(options);
  BindCheckBox(dialog_.chbSkipRecent, skipRecent_);
  skipDays_ = new QLineEdit(options);
  // Limits typed values to whole numbers from 1 to kMaxSkipDays.
  skipDays_->setValidator(new QIntValidator(1, kMaxSkipDays, skipDays_));
  // Wide enough for five digits plus 12 pixels for the frame and margins.
  skipDays_->setMaximumWidth(skipDays_->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 12);
  skipDays_->setToolTip("Days");
  BindTextBox(dialog_.edSkipDays, skipDays_);
  column->addWidget(sound_);
  column->addWidget(sync_);
  column->addWidget(ctdb_);
  // The days on a line of their own below the box, in line with its text,
  // so the column stays as narrow as the other boxes.
  column->addWidget(skipRecent_);
  auto* daysRow = new QHBoxLayout;
  // The indent is the indicator width plus the label spacing, so the edit starts under the check
  // box's text.
  daysRow->setContentsMargins(skipRecent_->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                  skipRecent_->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
                              0, 0, 0);
  daysRow->addWidget(skipDays_);
  daysRow->addWidget(new QLabel("days", options));
  daysRow->addStretch(1);
  column->addLayout(daysRow);
  column->addStretch(1);
  return options;
}

QWidget* SettingsDialogView::BuildReportPlace() {
  auto* right = new QWidget(this);
  auto* column = new QVBoxLayout(right);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  auto* group = new QGroupBox(right);
  auto* groupColumn = new QVBoxLayout(group);
  groupColumn->setContentsMargins(4, 0, 4, 2);
  groupColumn->setSpacing(0);
  // One radio button per model item, so PlaceButton's at() accepts exactly the item indexes.
  for (size_t item = 0; item < dialog_.rgPlaceLog.items.size(); ++item) {
    places_.push_back(new QRadioButton(group));
    groupColumn->addWidget(places_.back());
  }
  BindRadioGroup(dialog_.rgPlaceLog, group, places_);
  column->addWidget(group);

  auto* folderRow = new QHBoxLayout;
  folderRow->setSpacing(2);
  folder_ = new QLineEdit(right);
  BindTextBox(dialog_.LogDirName, folder_);
  browse_ = new QToolButton(right);
  browse_->setIcon(ThemeIcon("folder-open", QStyle::SP_DirOpenIcon));
  browse_->setToolTip("Browse");
  connect(browse_, &QToolButton::clicked, this,
          [this] { RunReportingExceptions([this] { dialog_.LogDirNameButtonClick(); }); });
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse_);
  column->addLayout(folderRow);

  auto* entryRow = new QHBoxLayout;
  entryRow->setSpacing(2);
  auto* label = new QLabel(right);
  BindLabel(dialog_.Label1, label);
  entryRow->addWidget(label, 1);
  entryRow->addWidget(MakeButton(dialog_.btAddReg, ThemeIcon("list-add", QStyle::SP_FileDialogNewFolder), kSmallButton,
                                 &TfmSettings::btAddRegClick));
  entryRow->addWidget(MakeButton(dialog_.btDelReg, ThemeIcon("list-remove", QStyle::SP_TrashIcon), kSmallButton,
                                 &TfmSettings::btDelRegClick));
  column->addLayout(entryRow);
  column->addStretch(1);

  auto* closeRow = new QHBoxLayout;
  closeRow->addStretch(1);
  closeRow->addWidget(MakeButton(dialog_.btClose, ThemeIcon("window-close", QStyle::SP_DialogCloseButton), kCloseButton,
                                 &TfmSettings::btCloseClick));
  column->addLayout(closeRow);
  return right;
}

QToolButton* SettingsDialogView::MakeButton(kelvo::Button& model, QIcon icon, int size,
                                            void (TfmSettings::*handler)()) {
  auto* button = new QToolButton(this);
  button->setIcon(icon);
  TfmSettings& d = dialog_;
  // The lambda keeps a reference to the settings and calls the handler through the member pointer.
  BindButton(model, button, [&d, handler] { (d.*handler)(); });
  buttons_.Add(model, button);
  // The design's size, or what the desktop's style needs.
  button->setFixedSize(QSize(size, size).expandedTo(button->sizeHint()));
  return button;
}

QToolButton* SettingsDialogView::Button(const kelvo::Button& model) const { return buttons_.Find(model); }

ModalResult SettingsDialogView::Run() {
  // Centred over the parent's frame; without a parent, the window system places the dialog.
  if (QWidget* over = parentWidget()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(over->frameGeometry().center());
    move(frame.topLeft());
  }
  // Set before exec, so the model sees the window as open while the dialog runs.
  dialog_.window.SetVisible(true);
  exec();
  // kCancel whichever way the dialog was closed.
  return ModalResult::kCancel;
}

void SettingsDialogView::done(int result) {
  QDialog::done(result);
  // Runs after QDialog::done has hidden the dialog, so the window binding finds it invisible and
  // does not reject again.
  dialog_.window.SetVisible(false);
}

}  // namespace kelvo
