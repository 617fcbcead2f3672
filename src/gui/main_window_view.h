// The main window on screen. It builds the widgets in the window's layout,
// binds each control model, and forwards clicks, keys, drops, selection and
// size changes to TfmMain's handlers. It holds no program logic.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QToolButton>
#include <QWidget>

#include "gui/button_registry.h"
#include "gui/job_grid_view.h"
#include "joblist/main_window.h"

namespace kelvo {

class MainWindowView : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindowView(TfmMain& window, QWidget* parent = nullptr);
  ~MainWindowView() override;

  // Opens centred on the screen with the size the model holds, fitted onto
  // the screen.
  void ShowCentred();

  JobGridView* Grid() const { return grid_; }
  QToolButton* Button(const kelvo::Button& model) const;
  QCheckBox* ShutDownBox() const { return shutDown_; }
  QCheckBox* IdleBox() const { return idle_; }
  QPlainTextEdit* Memo() const { return memo_; }
  QWidget* SidePanel() const { return sidePanel_; }
  QSplitter* Splitter() const { return splitter_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QWidget* BuildToolBar();
  QWidget* BuildGridArea();
  QWidget* BuildLogArea();
  QWidget* BuildStatusLine();
  QToolButton* MakeButton(kelvo::Button& model, QWidget* parent, QIcon icon, int width, int height,
                          std::function<void()> onClick);
  void PlaceOnScreen();
  // The splitter follows the model's grid height, and the model the splitter.
  void ShowGridHeight();
  void TakeGridHeight();
  void TakeSplitterShare();
  void KeepSplitterShare();

  TfmMain& window_;
  ButtonRegistry buttons_;
  QCheckBox* shutDown_ = nullptr;
  QCheckBox* idle_ = nullptr;
  JobGridView* grid_ = nullptr;
  QWidget* gridArea_ = nullptr;
  QWidget* sidePanel_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  bool syncingSize_ = false;
  bool framePlaced_ = false;  // checked against the screen once it had a frame
  double gridShare_ = -1;     // the grid's share of the splitter during a resize
  // The key press last handled, while it still travels to the parents of
  // the control that ignored it; only compared, never read.
  const QEvent* handledKey_ = nullptr;
};

}  // namespace kelvo
