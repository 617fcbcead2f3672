#include "batch/row_result.h"

namespace kelvo {

const char* RowEndName(RowEnd end) {
  switch (end) {
    case RowEnd::kAccurate:
      return "accurate";
    case RowEnd::kNotAccurate:
      return "not accurate";
    case RowEnd::kNotInDatabase:
      return "not in database";
    case RowEnd::kNotChecked:
      return "not checked";
    case RowEnd::kError:
      return "error";
    case RowEnd::kStopped:
      return "stopped";
  }
  return "error";
}

}  // namespace kelvo
