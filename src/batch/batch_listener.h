// What a batch tells whoever follows it (the window, kelvo-batch) as it
// goes. Every call comes on the user-interface thread, in the order the
// things happen.
#pragma once

#include "batch/row_result.h"
#include "batch/stage_cells.h"

namespace kelvo {

struct BatchEnd {
  BatchCounts counts;
  bool cancelled = false;  // stopped before its last row
};

class BatchListener {
 public:
  virtual ~BatchListener() = default;
  // A row begins its stages.
  virtual void RowStarted(int /*row*/) {}
  // A stage cell of the row shows something new.
  virtual void CellChanged(int /*row*/, StageColumn /*column*/, const StageCell& /*cell*/) {}
  // The row's unpacking has come this far (percent of all its packed images).
  virtual void RowProgress(int /*row*/, int /*percent*/) {}
  virtual void RowFinished(const RowResult& /*result*/) {}
  virtual void BatchFinished(const BatchEnd& /*end*/) {}
};

}  // namespace kelvo
