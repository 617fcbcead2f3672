// Control models: the state the program reads and writes on a window's
// controls. A bound view is told about every change and shows it; user
// input reaches the program through the window's handlers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo {

class Control {
 public:
  using Listener = std::function<void()>;
  virtual ~Control() = default;

  // One view per control; it is told after every change of the state.
  void Bind(Listener listener) { listener_ = std::move(listener); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { Set(enabled_, enabled); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { Set(visible_, visible); }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint) { Set(hint_, std::move(hint)); }

 protected:
  template <typename T, typename U>
  void Set(T& field, U&& value) {
    if (field == value) return;
    field = std::forward<U>(value);
    Changed();
  }
  void Changed() {
    if (listener_) listener_();
  }

 private:
  Listener listener_;
  bool enabled_ = true;
  bool visible_ = true;
  std::string hint_;
};

// A control with a caption: buttons, labels, panels with a text.
class CaptionControl : public Control {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Set(caption_, std::move(caption)); }

 private:
  std::string caption_;
};

using Button = CaptionControl;
using Label = CaptionControl;

// A check box. SetChecked from code runs the click handler when the state
// changes, as a check box of the window toolkit does; SetCheckedQuietly
// does not.
class CheckBox : public CaptionControl {
 public:
  bool Checked() const { return checked_; }
  void SetChecked(bool checked) {
    if (checked == checked_) return;
    SetCheckedQuietly(checked);
    if (onClick) onClick();
  }
  void SetCheckedQuietly(bool checked) { Set(checked_, checked); }
  std::function<void()> onClick;

 private:
  bool checked_ = false;
};

// A group of radio buttons; -1 selects none.
class RadioGroup : public CaptionControl {
 public:
  std::vector<std::string> items;
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index) { Set(itemIndex_, index); }

 private:
  int itemIndex_ = -1;
};

// A one-line text field.
class TextBox : public Control {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { Set(text_, std::move(text)); }

 private:
  std::string text_;
};

// A panel: shown or hidden, with a size the view reports and the program
// may set.
class Panel : public Control {
 public:
  int Width() const { return width_; }
  void SetWidth(int width) { Set(width_, width); }
  int Height() const { return height_; }
  void SetHeight(int height) { Set(height_, height); }

 private:
  int width_ = 0;
  int height_ = 0;
};

// A multi-line read-only text. It keeps its text as it was set; lines end at
// CR, LF or CR LF.
class Memo : public Control {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { Set(text_, std::move(text)); }
  void Clear() { SetText({}); }
  std::vector<std::string> Lines() const;
  // Replaces the text of the first line, keeping its line end and the rest;
  // an empty memo gets the line as its whole text.
  void ReplaceFirstLine(std::string_view line);

 private:
  std::string text_;
};

// A status bar of text panels.
class StatusBar : public Control {
 public:
  explicit StatusBar(int panelCount = 1) : panels_(panelCount) {}
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const std::string& PanelText(int panel) const { return panels_.at(panel); }
  void SetPanelText(int panel, std::string text);

 private:
  std::vector<std::string> panels_;
};

class ProgressBar : public Control {
 public:
  int Position() const { return position_; }
  // Kept within 0 to 100.
  void SetPosition(int position);

 private:
  int position_ = 0;
};

// A timer: the view (or a test) calls Tick once per interval while it is
// enabled.
class Timer : public Control {
 public:
  Timer() { SetEnabled(false); }
  int IntervalMs() const { return intervalMs_; }
  void SetIntervalMs(int ms) { Set(intervalMs_, ms); }
  void Tick() {
    if (Enabled() && onTimer) onTimer();
  }
  std::function<void()> onTimer;

 private:
  int intervalMs_ = 1000;
};

}  // namespace kelvo
