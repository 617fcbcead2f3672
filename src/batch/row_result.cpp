/*
 * Tallies row results by how each ended; Checked sums only the ends the verifier judged, so error
 * and stopped rows stay out.
 */
#include "batch/row_result.h"

#include <numeric>

namespace kelvo {

void BatchCounts::Add(const RowResult& result) {
  ++ends[static_cast<size_t>(result.end)];
  verifierMissing = verifierMissing || result.verifierMissing;
  // Counted only for an accurate row whose verdict rests on CTDB alone.
  if (result.end == RowEnd::kAccurate && result.verdict.ByCtdbAlone()) ++byCtdbAlone;
}

int BatchCounts::Rows() const { return std::accumulate(ends.begin(), ends.end(), 0); }

int BatchCounts::Checked() const {
  return Of(RowEnd::kAccurate) + Of(RowEnd::kNotAccurate) + Of(RowEnd::kNotInDatabase) + Of(RowEnd::kNotChecked) +
         Of(RowEnd::kChanged);
}

}  // namespace kelvo
