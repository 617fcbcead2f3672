#include "gui/main_window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gui/control_binding.h"
#include "gui/empty_grid_hint.h"
#include "gui/icons.h"
#include "gui/qt_text.h"
#include "gui/report_columns.h"
#include "joblist/keys.h"
#include "joblist/window_placement.h"
#include "platform/unhandled_exception.h"

namespace kelvo {

namespace {

constexpr int kToolBarHeight = TfmMain::kToolBarHeight;
constexpr int kButtonHeight = 33;
constexpr int kPictureButtonWidth = 35;
constexpr int kToolBarIconSide = 22;
constexpr int kSmallIconSide = 16;
constexpr int kStatusLineHeight = TfmMain::kStatusLineHeight;
constexpr int kSplitterHandle = TfmMain::kSplitterHeight;

// The key codes the window's shortcuts use, or 0.
int KeyCodeOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_Delete:
      return kKeyDelete;
    case Qt::Key_Space:
      return kKeySpace;
    case Qt::Key_B:
      return kKeyB;
    case Qt::Key_O:
      return kKeyO;
    case Qt::Key_P:
      return kKeyP;
    case Qt::Key_R:
      return kKeyR;
    case Qt::Key_F1:
      return kKeyF1;
    case Qt::Key_F2:
      return kKeyF2;
    case Qt::Key_F5:
      return kKeyF5;
    default:
      return 0;
  }
}

QHBoxLayout* Row(QWidget* parent, int spacing = 0) {
  auto* row = new QHBoxLayout(parent);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  return row;
}

QVBoxLayout* Column(QWidget* parent, int spacing = 0) {
  auto* column = new QVBoxLayout(parent);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

}  // namespace

MainWindowView::MainWindowView(TfmMain& window, QWidget* parent) : QWidget(parent), window_(window) {
  setWindowTitle(TfmMain::kCaption);
  setMinimumSize(TfmMain::kMinWidth, TfmMain::kMinHeight);
  setAcceptDrops(true);

  auto* layout = Column(this);
  layout->addWidget(BuildToolBar());
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setHandleWidth(kSplitterHandle);
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(BuildGridArea());
  splitter_->addWidget(BuildLogArea());
  // The first layout gives the memo what the grid's stored height leaves;
  // once shown, the grid and the memo keep their shares as the window grows
  // or shrinks (KeepSplitterShare).
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  layout->addWidget(splitter_, 1);
  layout->addWidget(BuildStatusLine());
  // The design's smallest size, or more where the desktop's font needs it.
  setMinimumSize(QSize(TfmMain::kMinWidth, TfmMain::kMinHeight).expandedTo(layout->minimumSize()));

  window_.Panel2.Bind([this] {
    if (!syncingSize_) ShowGridHeight();
  });
  // The grid height loaded from the settings file.
  ShowGridHeight();
  window_.window.Bind([this] {
    if (!syncingSize_) resize(window_.window.Width(), window_.window.Height());
  });
  resize(window_.window.Width(), window_.window.Height());
  qApp->installEventFilter(this);
}

MainWindowView::~MainWindowView() {
  qApp->removeEventFilter(this);
  window_.pnlRight.Bind(nullptr);
  window_.Panel2.Bind(nullptr);
  window_.window.Bind(nullptr);
}

QToolButton* MainWindowView::MakeButton(kelvo::Button& model, QWidget* parent, QIcon icon, int width, int height,
                                        std::function<void()> onClick) {
  auto* button = new QToolButton(parent);
  button->setIcon(icon);
  // The tool bar's buttons carry tool-bar-sized pictures, the side panel's
  // small ones.
  int iconSide = height >= kButtonHeight ? kToolBarIconSide : kSmallIconSide;
  button->setIconSize(QSize(iconSide, iconSide));
  button->setAutoRaise(false);
  if (!model.Caption().empty()) button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setFocusPolicy(Qt::StrongFocus);
  BindButton(model, button, std::move(onClick));
  buttons_.Add(model, button);
  // The design's size, or what the desktop's font and style need.
  button->setFixedSize(QSize(width, height).expandedTo(button->sizeHint()));
  return button;
}

QToolButton* MainWindowView::Button(const kelvo::Button& model) const { return buttons_.Find(model); }

QWidget* MainWindowView::BuildToolBar() {
  auto* panel = new QFrame(this);
  auto* column = Column(panel, 2);
  column->setContentsMargins(2, 2, 2, 2);

  auto* buttons = new QWidget(panel);
  auto* row = Row(buttons, 1);
  TfmMain& w = window_;
  auto picture = [&](kelvo::Button& model, const char* theme, QStyle::StandardPixmap fallback, auto handler) {
    row->addWidget(MakeButton(model, buttons, ThemeIcon(theme, fallback), kPictureButtonWidth, kButtonHeight,
                              [&w, handler] { (w.*handler)(); }));
  };
  picture(w.btClear, "edit-clear", QStyle::SP_DialogResetButton, &TfmMain::btClearClick);
  picture(w.btAddFolder, "folder-open", QStyle::SP_DirOpenIcon, &TfmMain::btAddFolderClick);
  picture(w.btAddFile, "document-open", QStyle::SP_FileIcon, &TfmMain::btAddFileClick);
  row->addSpacing(4);
  row->addWidget(MakeButton(w.btCheck, buttons, ThemeIcon("media-playback-start", QStyle::SP_MediaPlay), 70,
                            kButtonHeight, [&w] { w.btCheckClick(); }));
  row->addWidget(MakeButton(w.btStop, buttons, ThemeIcon("media-playback-stop", QStyle::SP_MediaStop), 69,
                            kButtonHeight, [&w] { w.btStopClick(); }));
  row->addStretch(1);
  picture(w.btSettings, "preferences-system", QStyle::SP_FileDialogDetailedView, &TfmMain::btSettingsClick);
  picture(w.btInfo, "dialog-information", QStyle::SP_MessageBoxInformation, &TfmMain::btInfoClick);
  picture(w.btAbout, "help-about", QStyle::SP_TitleBarContextHelpButton, &TfmMain::AboutClick);
  picture(w.btClose, "application-exit", QStyle::SP_DialogCloseButton, &TfmMain::btCloseClick);
  column->addWidget(buttons);

  auto* line = new QFrame(panel);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  column->addWidget(line);

  auto* options = new QWidget(panel);
  auto* optionRow = Row(options, 12);
  shutDown_ = new QCheckBox(options);
  idle_ = new QCheckBox(options);
  BindCheckBox(w.chbShutDown, shutDown_);
  BindCheckBox(w.chbIdle, idle_);
  optionRow->addWidget(shutDown_);
  optionRow->addWidget(idle_);
  optionRow->addStretch(1);
  auto* showPanel = new QToolButton(options);
  BindButton(w.btShowPanel, showPanel, [&w] { w.btShowPanelClick(); });
  buttons_.Add(w.btShowPanel, showPanel);
  showPanel->setFixedSize(QSize(29, 18).expandedTo(showPanel->sizeHint()));
  optionRow->addWidget(showPanel);
  column->addWidget(options);
  panel->setFixedHeight(std::max(kToolBarHeight, panel->sizeHint().height()));
  return panel;
}

QWidget* MainWindowView::BuildGridArea() {
  gridArea_ = new QWidget(this);
  gridArea_->setMinimumHeight(TfmMain::kMinGridHeight);
  auto* row = Row(gridArea_);

  auto* left = new QWidget(gridArea_);
  auto* column = Column(left);
  grid_ = new JobGridView(window_, left);
  column->addWidget(grid_, 1);

  auto* statusBar = new QFrame(left);
  statusBar->setFrameShape(QFrame::StyledPanel);
  auto* statusRow = Row(statusBar, 2);
  std::vector<QLabel*> panels;
  for (int panel = 0; panel < 2; ++panel) {
    auto* label = new QLabel(statusBar);
    label->setFixedWidth(std::max(100, label->fontMetrics().horizontalAdvance("Selected: 00000") + 8));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    panels.push_back(label);
    statusRow->addWidget(label);
  }
  BindStatusBar(window_.SBGrid, panels);
  auto* progress = new QProgressBar(statusBar);
  progress->setTextVisible(false);
  BindProgressBar(window_.PB, progress);
  statusRow->addWidget(progress, 1);
  statusBar->setFixedHeight(std::max(TfmMain::kGridStatusHeight, statusBar->sizeHint().height()));
  column->addWidget(statusBar);
  row->addWidget(left, 1);

  sidePanel_ = new QFrame(gridArea_);
  sidePanel_->setFixedWidth(window_.pnlRight.Width());
  auto* sideColumn = Column(sidePanel_, 2);
  sideColumn->setContentsMargins(2, 2, 2, 2);
  TfmMain& w = window_;
  sideColumn->addWidget(MakeButton(w.btDelSelectedRows, sidePanel_, ThemeIcon("list-remove", QStyle::SP_TrashIcon), 28,
                                   28, [&w] { w.btDelSelectedRowsClick(); }));
  sideColumn->addWidget(MakeButton(w.btDelUnchecked, sidePanel_,
                                   ThemeIcon("edit-delete", QStyle::SP_DialogDiscardButton), 28, 28,
                                   [&w] { w.btDelUncheckedClick(); }));
  sideColumn->addStretch(1);
  sidePanel_->setFixedWidth(std::max(window_.pnlRight.Width(), sidePanel_->sizeHint().width()));
  // Laid out at once: the column layout that follows a click on the panel
  // button reads the grid's new width.
  auto showSidePanel = [this] {
    sidePanel_->setVisible(window_.pnlRight.Visible());
    gridArea_->layout()->activate();
  };
  window_.pnlRight.Bind(showSidePanel);
  showSidePanel();
  row->addWidget(sidePanel_);
  new EmptyGridHint(grid_, 1);
  return gridArea_;
}

QWidget* MainWindowView::BuildLogArea() {
  memo_ = new QPlainTextEdit(this);
  memo_->setReadOnly(true);
  memo_->setAcceptDrops(false);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Reports are tables: a fixed-pitch font and padded columns line them up.
  memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  BindMemo(window_.memoLog, memo_, AlignReportColumns);
  return memo_;
}

QWidget* MainWindowView::BuildStatusLine() {
  auto* line = new QLabel(this);
  line->setFrameShape(QFrame::Panel);
  line->setFrameShadow(QFrame::Sunken);
  line->setFixedHeight(std::max(kStatusLineHeight, line->sizeHint().height()));
  // A long text (a deep path, a message) is cut at the window's edge, whole
  // in the tooltip; it never widens the window.
  line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  BindStatusBar(window_.SB, {line});
  return line;
}

void MainWindowView::ShowCentred() {
  PlaceOnScreen();
  show();
  activateWindow();
  // Start takes the focus; a disabled Start cannot, and the grid does.
  QToolButton* start = Button(window_.btCheck);
  if (start && start->isEnabled()) {
    start->setFocus();
  } else {
    grid_->setFocus();
  }
  // Not every desktop activates a new window; the first scan must not wait for it.
  QTimer::singleShot(0, this, [this] { RunReportingExceptions([this] { window_.FormActivate(); }); });
}

// The stored size fitted onto the screen's available area and centred on
// it. Before the window is shown its frame is not known; once the desktop
// has drawn one, a window whose frame reaches past the area is placed again.
void MainWindowView::PlaceOnScreen() {
  QScreen* screen = isVisible() ? this->screen() : QApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  QRect outer = frameGeometry();
  QRect inner = geometry();
  FrameMargins frame;
  if (isVisible()) {
    frame = {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
             outer.bottom() - inner.bottom()};
  }
  ScreenRect at = PlaceMainWindow(window_, {area.x(), area.y(), area.width(), area.height()}, minimumWidth(),
                                  minimumHeight(), frame);
  resize(at.width, at.height);
  move(at.left, at.top);
}

// The model takes the grid area's real height whenever the window or the
// splitter resizes it (a hidden window's resizes arrive once it is shown and
// laid out). The window sees every key before the focused control does.
//
// A key press that the focused control ignores travels up to its parents,
// through this filter each time. A handler that shows a dialog runs a modal
// loop, and when it returns the window is often not active again yet: with
// no focus widget the press reaching the window itself would count as a
// new one. So the press just handled is passed over until another event
// shows that its delivery is over.
bool MainWindowView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == gridArea_ && event->type() == QEvent::Resize) TakeGridHeight();
  if (watched == this && event->type() == QEvent::Resize && isVisible()) TakeSplitterShare();
  if (event->type() != QEvent::KeyPress) {
    handledKey_ = nullptr;
    return false;
  }
  if (event == handledKey_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  QWidget* focus = QApplication::focusWidget();
  if (!widget || widget->window() != this || widget != (focus ? focus : this)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (int code = KeyCodeOf(key->key())) {
    bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    RunReportingExceptions([&] { window_.FormKeyDown(code, ctrl); });
    handledKey_ = event;
  }
  return false;
}

void MainWindowView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (!framePlaced_) {
      framePlaced_ = true;
      if (QScreen* screen = this->screen(); screen && !screen->availableGeometry().contains(frameGeometry())) {
        PlaceOnScreen();
      }
    }
    RunReportingExceptions([this] { window_.FormActivate(); });
  }
}

// The first showing lays out the children only after the window's own
// resize: the column layout waits for the grid's real width.
void MainWindowView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) RunReportingExceptions([this] { window_.FormResize(); });
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepSplitterShare();
  syncingSize_ = true;
  window_.window.SetWidth(width());
  window_.window.SetHeight(height());
  syncingSize_ = false;
  RunReportingExceptions([this] { window_.FormResize(); });
}

void MainWindowView::ShowGridHeight() {
  QList<int> sizes = splitter_->sizes();
  int total = sizes.value(0) + sizes.value(1);
  int grid = std::max(window_.Panel2.Height(), TfmMain::kMinGridHeight);
  splitter_->setSizes({grid, std::max(total - grid, 1)});
}

// The grid's share of the splitter, taken just before a resize of the shown
// window reaches the layout and given back once the layout has run, so the
// grid and the memo both grow and shrink with the window.
void MainWindowView::TakeSplitterShare() {
  QList<int> sizes = splitter_->sizes();
  int total = sizes.value(0) + sizes.value(1);
  if (total > 0) gridShare_ = double(sizes.value(0)) / total;
}

void MainWindowView::KeepSplitterShare() {
  if (gridShare_ < 0) return;
  QList<int> sizes = splitter_->sizes();
  int total = sizes.value(0) + sizes.value(1);
  auto grid = static_cast<int>(std::lround(total * gridShare_));
  gridShare_ = -1;
  splitter_->setSizes({grid, total - grid});
}

void MainWindowView::TakeGridHeight() {
  syncingSize_ = true;
  window_.Panel2.SetHeight(gridArea_->height());
  syncingSize_ = false;
}

void MainWindowView::closeEvent(QCloseEvent* event) {
  if (window_.FormCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindowView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindowView::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.push_back(FromQt(url.toLocalFile()));
  }
  event->acceptProposedAction();
  RunReportingExceptions([&] { window_.DDropDrop(paths); });
}

}  // namespace kelvo
