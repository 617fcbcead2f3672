// The window's side of the library of checks: opened at start, each row
// added shows its album's last check until the row runs again, and the
// batch's rows are recorded on their way to the window (batch_window.cpp).
#include <ctime>

#include "joblist/main_window.h"

namespace kelvo {

namespace {

constexpr int64_t kSecondsPerDay = int64_t{24} * 60 * 60;

}  // namespace

void TfmMain::OpenLibraryOfChecks() {
  if (start_.libraryFile.empty()) return;
  LibraryOpening opening = OpenLibrary(start_.libraryFile);
  library_ = std::move(opening.db);
  if (opening.message.empty()) return;
  std::string shown = SB.PanelText(0);
  SB.SetPanelText(0, shown.empty() ? opening.message : shown + "; " + opening.message);
}

// A row that has run keeps its own result.
bool TfmMain::ShowLastCheck(int row, const std::string& cuePath) {
  if (!library_) return false;
  const JobRowDetails* shown = SG.RowDetails(row);
  if (shown && !shown->fromLibrary) return false;
  std::optional<AlbumRecord> last;
  try {
    last = library_->Last(cuePath);
  } catch (const SqliteError&) {
    return false;
  }
  if (!last) return false;
  RowResult result = ResultOf(*last);
  result.row = row;
  SG.SetCellText(kColResult, row, ResultText(result) + " \u00b7 " + CheckDate(last->checkedAt));
  JobRowDetails details;
  details.result = std::move(result);
  details.fromLibrary = true;
  details.checkedAt = last->checkedAt;
  SG.SetRowDetails(row, std::make_shared<const JobRowDetails>(std::move(details)));
  FitResultColumn(row);
  int days = CurrentBatchSettings().skipCheckedWithinDays;
  if (days <= 0) return false;
  int64_t age = static_cast<int64_t>(std::time(nullptr)) - last->checkedAt;
  return age < days * kSecondsPerDay && ImagesUnchanged(*last);
}

}  // namespace kelvo
