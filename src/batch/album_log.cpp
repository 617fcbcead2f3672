/*
 * Keeps an album's lines for its row and writes them to the process log at once, or at Flush.
 */
#include "batch/album_log.h"

namespace kelvo {

void AlbumLog::AddLine(std::string_view text) const {
  if (!text.empty()) rowLines_.emplace_back(text);
  if (deferred_) {
    pending_.emplace_back(text);
  } else {
    file_.AddLine(text);
  }
}

void AlbumLog::Flush() const {
  for (const std::string& line : pending_) file_.AddLine(line);
  pending_.clear();
}

}  // namespace kelvo
