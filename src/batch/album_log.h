// An album's lines of the process log: kept for its row (the lines that say
// why it failed), and written to the process log at once, or, when several
// albums run at once, together when the album ends.
#pragma once

#include <string>
#include <vector>

#include "batch/process_log.h"

namespace kelvo {

class AlbumLog : public LogLines {
 public:
  AlbumLog(const TLogFile& file, bool deferred) : file_(file), deferred_(deferred) {}
  ~AlbumLog() override { Flush(); }
  AlbumLog(const AlbumLog&) = delete;
  AlbumLog& operator=(const AlbumLog&) = delete;

  void AddLine(std::string_view text) const override;
  // Writes the lines kept back.
  void Flush() const;
  // The row's lines as written, empty ones left out.
  const std::vector<std::string>& RowLines() const { return rowLines_; }

 private:
  const TLogFile& file_;
  bool deferred_;
  mutable std::vector<std::string> rowLines_;
  mutable std::vector<std::string> pending_;
};

}  // namespace kelvo
