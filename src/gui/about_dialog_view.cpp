/*
 * Builds the About box as one column: a heading row with the program icon beside the title, a
 * one-line description and the licence, then a form of library names with the versions read when
 * the box is built, then the About Qt and Close buttons. Run shows it modally and reports kOk
 * however it was closed, since the box asks nothing of the user.
 */
#include "gui/about_dialog_view.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/icons.h"
#include "gui/qt_text.h"
#include "system/library_versions.h"

namespace kelvo {

namespace {

constexpr const char* kLicence = "GNU General Public License, version 3 or later";

// The label's text can be selected and copied with the mouse, such as a version number; the label
// is owned by parent.
QLabel* Selectable(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

AboutDialogView::AboutDialogView(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About Kelvo Tester");
  auto* layout = new QVBoxLayout(this);

  auto* head = new QHBoxLayout;
  auto* picture = new QLabel(this);
  // Twice the style's large icon size, so the picture follows the style's metrics; the icon is
  // rendered at that square size.
  int side = style()->pixelMetric(QStyle::PM_LargeIconSize) * 2;
  picture->setPixmap(ProgramIcon().pixmap(side, side));
  picture->setAlignment(Qt::AlignTop);
  head->addWidget(picture);
  auto* texts = new QVBoxLayout;
  // KELVO_VERSION has to be a string literal here, since it is joined to the title by
  // adjacent-literal concatenation at compile time.
  auto* title = new QLabel("Kelvo Tester v" KELVO_VERSION, this);
  QFont big = title->font();
  big.setBold(true);
  // Forty percent larger than the label's default font: 10 points become 14.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  title->setFont(big);
  texts->addWidget(title);
  auto* what = new QLabel("Checks ripped audio CDs against the AccurateRip database.", this);
  what->setWordWrap(true);
  texts->addWidget(what);
  texts->addWidget(Selectable(QString("Licence: ") + kLicence, this));
  // Stretch 1 gives the text column all the spare width, so the picture keeps only its own.
  head->addLayout(texts, 1);
  layout->addLayout(head);
  layout->addWidget(BuildLibraries());

  auto* buttons = new QDialogButtonBox(this);
  aboutQt_ = buttons->addButton("About Qt", QDialogButtonBox::ActionRole);
  // The standard Close button has the reject role, so its click emits rejected, which is wired to
  // reject below.
  close_ = buttons->addButton(QDialogButtonBox::Close);
  connect(aboutQt_, &QPushButton::clicked, this, [this] { QApplication::aboutQt(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The dialog takes its layout's size hint and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The versions of the libraries as they load now: a box made for each showing
// tells what the program would run with at that moment.
QWidget* AboutDialogView::BuildLibraries() {
  auto* libraries = new QWidget(this);
  auto* form = new QFormLayout(libraries);
  form->setContentsMargins(0, 0, 0, 0);
  form->addRow(new QLabel("<b>Libraries</b>", libraries));
  form->addRow("Qt:", Selectable(qVersion(), libraries));
  for (const LibraryVersion& library : LoadedLibraryVersions()) {
    form->addRow(ToQt(library.library) + ":", Selectable(ToQt(library.version), libraries));
  }
  return libraries;
}

ModalResult AboutDialogView::Run() {
  exec();
  return ModalResult::kOk;
}

}  // namespace kelvo
