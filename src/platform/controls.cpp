/*
 * Out-of-line members of the control models; each one stores through Set, so a bound view is told
 * only of real changes.
 */
#include "platform/controls.h"

#include <algorithm>

#include "platform/text_lines.h"

namespace kelvo {

std::vector<std::string> Memo::Lines() const { return SplitLines(text_); }

void Memo::ReplaceFirstLine(std::string_view line) {
  // Keeps the first line's ending and all the text after it; with no ending, the whole text is
  // replaced.
  size_t end = text_.find_first_of("\r\n");
  SetText(std::string(line) + (end == std::string::npos ? std::string() : text_.substr(end)));
}

void StatusBar::SetPanelText(int panel, std::string text) { Set(panels_.at(panel), std::move(text)); }

// For example, 150 stores 100 and -5 stores 0.
void ProgressBar::SetPosition(int position) { Set(position_, std::clamp(position, 0, 100)); }

}  // namespace kelvo
