// The batch's rows written into the library as they finish. The recorder
// stands between a batch and the front end that follows it: each finished
// row is compared with the album's last check (audio that changed while its
// images kept their size and time ends the row "changed"), recorded in one
// transaction, and then handed on. A stopped row is handed on unrecorded.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "batch/batch_listener.h"
#include "library/library_db.h"

namespace kelvo {

class LibraryRecorder : public BatchListener {
 public:
  // db may be null: the rows then pass through as they are. A write that
  // fails is told once through onProblem and the batch goes on.
  LibraryRecorder(LibraryDb* db, BatchListener& next, std::function<void(const std::string&)> onProblem);

  // Who follows the batch from now on.
  void HandTo(BatchListener& next) { next_ = &next; }

  void RowStarted(int row) override { next_->RowStarted(row); }
  void CellChanged(int row, StageColumn column, const StageCell& cell) override {
    next_->CellChanged(row, column, cell);
  }
  void RowProgress(int row, int percent) override { next_->RowProgress(row, percent); }
  void RowFinished(const RowResult& result) override;
  // The batch's counts with the changed rows moved to their own kind.
  void BatchFinished(const BatchEnd& end) override;

  // Judges and records a row that ended without the batch (its images
  // could not be found as it was added); returns it as judged.
  RowResult Record(const RowResult& result);

  // Seconds since the epoch, for the records; the clock by default.
  std::function<int64_t()> now;

 private:
  LibraryDb* db_;
  BatchListener* next_;
  std::function<void(const std::string&)> onProblem_;
  bool told_ = false;
  // Rows the batch counted under their verdict that ended "changed".
  std::array<int, kRowEndCount> movedFrom_{};
  int movedByCtdbAlone_ = 0;
};

// The row as the library judges it: "changed" (with its reason) when the
// reference record's images are as they are now but a track's checksum is
// not.
RowResult JudgeAgainstLibrary(LibraryDb& db, const RowResult& result, const AlbumRecord& now);

}  // namespace kelvo
