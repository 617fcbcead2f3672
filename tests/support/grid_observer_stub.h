// A view of the job grid that draws nothing: it only says how wide a
// column's content is, as a real view would measure it.
#pragma once

#include <array>

#include "joblist/job_grid.h"

namespace kelvo::test {

struct GridObserverStub : JobGridObserver {
  std::array<int, kGridColumnCount> contentWidths{};

  void CellChanged(int, int) override {}
  void RowsAboutToBeInserted(int, int) override {}
  void RowsInserted() override {}
  void RowsAboutToBeRemoved(int, int) override {}
  void RowsRemoved() override {}
  void ColumnWidthsChanged() override {}
  void CurrentCellChanged() override {}
  void TopRowChanged() override {}
  void RedrawSuspended(bool) override {}
  void RepaintRequested() override {}
  int ColumnContentWidth(int col) const override { return contentWidths.at(static_cast<size_t>(col)); }
  int CellContentWidth(int col, int) const override { return contentWidths.at(static_cast<size_t>(col)); }
};

}  // namespace kelvo::test
