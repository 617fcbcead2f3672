/*
 * Each Bind function makes a widget follow a control model: a refresh closure copies the model's
 * state onto the widget, is registered with the model's Bind and is also run once at once, so the
 * widget starts in step. Widgets are held through QPointer, so a refresh after a widget is
 * destroyed does nothing, while models are captured by reference and must outlive every refresh.
 * User input flows back through Qt signals, each handler wrapped in RunReportingExceptions so an
 * exception from model code is reported instead of escaping the event loop.
 */
#include "gui/control_binding.h"

#include <QPointer>

#include "gui/qt_text.h"
#include "platform/unhandled_exception.h"

namespace kelvo {

namespace {

// Runs update now and whenever the model changes, while the widget lives.
template <typename Widget>
void Follow(Control& model, Widget* widget, std::function<void(Widget*)> update) {
  // The model may call refresh after the widget is destroyed; the guard is then null and update is
  // skipped.
  QPointer<Widget> guard(widget);
  auto refresh = [guard, update] {
    if (guard) update(guard.data());
  };
  model.Bind(refresh);
  refresh();
}

void ApplyCommon(const Control& model, QWidget* widget) {
  widget->setEnabled(model.Enabled());
  widget->setVisible(model.Visible());
  widget->setToolTip(ToQt(model.Hint()));
}

}  // namespace

void BindCommon(Control& model, QWidget* widget) {
  Follow<QWidget>(model, widget, [&model](QWidget* w) { ApplyCommon(model, w); });
}

void BindButton(Button& model, QAbstractButton* button, std::function<void()> onClick) {
  Follow<QAbstractButton>(model, button, [&model](QAbstractButton* b) {
    ApplyCommon(model, b);
    // An empty caption leaves whatever text the button already has.
    if (!model.Caption().empty()) b->setText(ToQt(model.Caption()));
  });
  QObject::connect(button, &QAbstractButton::clicked, button, [onClick] { RunReportingExceptions(onClick); });
}

void BindLabel(Label& model, QLabel* label) {
  Follow<QLabel>(model, label, [&model](QLabel* l) {
    ApplyCommon(model, l);
    l->setText(ToQt(model.Caption()));
  });
}

void BindCheckBox(CheckBox& model, QCheckBox* box) {
  Follow<QCheckBox>(model, box, [&model](QCheckBox* b) {
    ApplyCommon(model, b);
    b->setText(ToQt(model.Caption()));
    b->setChecked(model.Checked());
  });
  // clicked fires only on a user's action, not on the setChecked of the refresh, so the model's
  // own changes are not fed back as clicks.
  QObject::connect(box, &QCheckBox::clicked, box, [&model](bool checked) {
    RunReportingExceptions([&model, checked] { model.SetChecked(checked); });
  });
}

void BindMemo(Memo& model, QPlainTextEdit* edit) {
  BindMemo(model, edit, [](const QString& text) { return text; });
}

void BindMemo(Memo& model, QPlainTextEdit* edit, std::function<QString(const QString&)> display) {
  Follow<QPlainTextEdit>(model, edit, [&model, display](QPlainTextEdit* e) {
    ApplyCommon(model, e);
    // The display function applies only on the way to the widget; nothing typed in the edit is
    // taken back into the model.
    e->setPlainText(display(ToQtLines(model.Text())));
  });
}

void BindStatusBar(StatusBar& model, std::vector<QLabel*> labels) {
  // QPointer: null once its label is gone.
  std::vector<QPointer<QLabel>> tracked(labels.begin(), labels.end());
  // Panel i is shown by labels[i]; a destroyed label is skipped while the others still update.
  auto refresh = [&model, tracked] {
    for (size_t panel = 0; panel < tracked.size(); ++panel) {
      if (!tracked[panel]) continue;
      QString text = ToQt(model.PanelText(static_cast<int>(panel)));
      tracked[panel]->setText(text);
      tracked[panel]->setToolTip(text);
    }
  };
  model.Bind(refresh);
  refresh();
}

void BindProgressBar(ProgressBar& model, QProgressBar* bar) {
  bar->setRange(0, 100);
  Follow<QProgressBar>(model, bar, [&model](QProgressBar* b) { b->setValue(model.Position()); });
}

void BindPanel(Panel& model, QWidget* widget) { BindCommon(model, widget); }

void BindRadioGroup(RadioGroup& model, QGroupBox* group, std::vector<QRadioButton*> buttons) {
  std::vector<QPointer<QRadioButton>> tracked(buttons.begin(), buttons.end());
  Follow<QGroupBox>(model, group, [&model, tracked](QGroupBox* g) {
    ApplyCommon(model, g);
    g->setTitle(ToQt(model.Caption()));
    for (size_t item = 0; item < tracked.size(); ++item) {
      QRadioButton* button = tracked[item];
      if (!button) continue;
      // Buttons beyond the model's items keep their text but are still checked or unchecked by
      // their index.
      if (item < model.items.size()) button->setText(ToQt(model.items[item]));
      // A checked radio button of a group refuses to be unchecked on its own.
      button->setAutoExclusive(false);
      // With ItemIndex 2 only buttons[2] ends checked; with -1 or an index past the buttons none
      // is.
      button->setChecked(static_cast<int>(item) == model.ItemIndex());
      button->setAutoExclusive(true);
    }
  });
  for (size_t item = 0; item < buttons.size(); ++item) {
    // item is captured by value, so each button selects its own index.
    QObject::connect(buttons[item], &QRadioButton::clicked, buttons[item], [&model, item] {
      RunReportingExceptions([&model, item] { model.SetItemIndex(static_cast<int>(item)); });
    });
  }
}

void BindTextBox(TextBox& model, QLineEdit* edit) {
  Follow<QLineEdit>(model, edit, [&model](QLineEdit* e) {
    ApplyCommon(model, e);
    QString text = ToQt(model.Text());
    // Each keystroke sets the model, which refreshes this field; setting only when the text
    // differs keeps the cursor and undo history, and setText does not emit textEdited, so no loop
    // arises.
    if (e->text() != text) e->setText(text);
  });
  QObject::connect(edit, &QLineEdit::textEdited, edit, [&model](const QString& text) {
    RunReportingExceptions([&model, text] { model.SetText(FromQt(text)); });
  });
}

}  // namespace kelvo
