// A hint drawn over the job grid while it holds no jobs: how jobs get in.
// A child of the grid's viewport that lets the mouse through and follows
// the viewport's size and the model's rows.
#pragma once

#include <QAbstractItemView>
#include <QString>
#include <QWidget>

namespace kelvo {

inline constexpr const char* kEmptyGridHint = "Drop folders or CUE sheets here, or press Ctrl+O";

class EmptyGridHint : public QWidget {
  Q_OBJECT

 public:
  // Shown while the view's model has no more rows than jobRowsFrom (the
  // grid's empty entry row).
  EmptyGridHint(QAbstractItemView* view, int jobRowsFrom);

  QString Text() const { return kEmptyGridHint; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Follow();

  QAbstractItemView* view_;
  int jobRowsFrom_;
};

}  // namespace kelvo
