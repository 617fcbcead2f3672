// Binds control models to Qt widgets: the widget shows the model's state and
// is updated whenever the model changes.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <functional>
#include <vector>

#include "platform/controls.h"

namespace kelvo {

// Enabled, visible and hint (as tooltip) of any control.
void BindCommon(Control& model, QWidget* widget);
// Caption and the common state; a click runs onClick.
void BindButton(Button& model, QAbstractButton* button, std::function<void()> onClick);
// Caption and the common state of a label.
void BindLabel(Label& model, QLabel* label);
// The check box follows the model; a user's click sets the model and runs
// its click handler.
void BindCheckBox(CheckBox& model, QCheckBox* box);
void BindMemo(Memo& model, QPlainTextEdit* edit);
// The memo shows its text as display makes it (the model keeps its own).
void BindMemo(Memo& model, QPlainTextEdit* edit, std::function<QString(const QString&)> display);
// One label per panel, in panel order.
void BindStatusBar(StatusBar& model, std::vector<QLabel*> labels);
void BindProgressBar(ProgressBar& model, QProgressBar* bar);
// Visibility and the common state of a panel.
void BindPanel(Panel& model, QWidget* widget);
// The group's title is the caption; item i is buttons[i]. A user's click
// selects its item in the model; index -1 shows no button checked.
void BindRadioGroup(RadioGroup& model, QGroupBox* group, std::vector<QRadioButton*> buttons);
// The field follows the model; the user's typing sets the model.
void BindTextBox(TextBox& model, QLineEdit* edit);

}  // namespace kelvo
