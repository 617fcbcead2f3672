// Which widget shows which button model, so views can hand out their
// buttons (tests click them).
#pragma once

#include <QToolButton>
#include <map>

#include "platform/controls.h"

namespace kelvo {

class ButtonRegistry {
 public:
  void Add(const Button& model, QToolButton* button) { buttons_[&model] = button; }
  QToolButton* Find(const Button& model) const {
    auto it = buttons_.find(&model);
    return it == buttons_.end() ? nullptr : it->second;
  }

 private:
  std::map<const Button*, QToolButton*> buttons_;
};

}  // namespace kelvo
