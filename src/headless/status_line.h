// The one live line kelvo-batch keeps on a terminal while a batch runs: the
// sheets done of all, the time since the start, and the album last heard of
// with its stage and percentage.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "batch/stage_cells.h"

namespace kelvo {

class StatusLine {
 public:
  // Of total sheets, done have ended before the batch starts (those that
  // could not run).
  StatusLine(int total, int done) : total_(total), done_(done) {}

  void RowStarted(int row, const std::string& sheet);
  void CellChanged(int row, StageColumn column, const StageCell& cell);
  void RowProgress(int row, int percent);
  void RowFinished(int row);

  // "3 of 15 | 0:42 | Album.cue: unpacking 45 % (+1 more)", cut to width
  // characters.
  std::string Text(std::chrono::steady_clock::duration elapsed, size_t width) const;

 private:
  struct Album {
    std::string name;
    std::string stage;
  };
  int total_;
  int done_;
  int latest_ = 0;  // the row last heard of
  std::map<int, Album> running_;
};

// "0:42", "12:03", "1:02:03".
std::string ElapsedText(std::chrono::steady_clock::duration elapsed);

}  // namespace kelvo
