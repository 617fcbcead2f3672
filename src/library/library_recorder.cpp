/*
 * Sits between a batch and the listener after it, judging each finished row against the library's
 * reference record and writing it before handing it on. Rows whose end the library changed are
 * tallied by their former end, so that BatchFinished can move those counts into the changed kind.
 * Every other event is forwarded unchanged.
 */
#include "library/library_recorder.h"

#include <ctime>

namespace kelvo {

LibraryRecorder::LibraryRecorder(LibraryDb* db, BatchListener& next, std::function<void(const std::string&)> onProblem)
    : now([] { return static_cast<int64_t>(std::time(nullptr)); }),
      db_(db),
      next_(&next),
      onProblem_(std::move(onProblem)) {}

RowResult JudgeAgainstLibrary(LibraryDb& db, const RowResult& result, const AlbumRecord& now) {
  // A row whose verifier did not run, or whose record has a zero CRC, is returned unjudged.
  if (!result.verifierRan || now.verdict.crc32 == 0) return result;
  std::optional<AlbumRecord> reference = db.Reference(result.sheet);
  // Only a reference with the same images can show a change; no reference, or different images,
  // leaves the row as it was.
  if (!reference || reference->images != now.images) return result;
  std::optional<int> track = ChangedTrack(*reference, result.verdict);
  if (!track) return result;
  RowResult changed = result;
  changed.end = RowEnd::kChanged;
  changed.reason = ChangedText(*track);
  return changed;
}

RowResult LibraryRecorder::Record(const RowResult& result) {
  if (!db_ || result.end == RowEnd::kStopped) return result;
  try {
    AlbumRecord record = RecordOf(result, now());
    RowResult judged = JudgeAgainstLibrary(*db_, result, record);
    // The record stores the judged end and reason, so the library keeps "changed" rather than the
    // batch's verdict.
    record.end = judged.end;
    record.reason = judged.reason;
    db_->Write(record);
    return judged;
  } catch (const std::runtime_error& e) {
    // Only the first failure is reported; later failures return the row unjudged without a word.
    if (!told_ && onProblem_) onProblem_("The check was not recorded in " + db_->Path() + ": " + e.what());
    told_ = true;
    return result;
  }
}

void LibraryRecorder::RowFinished(const RowResult& result) {
  RowResult judged = Record(result);
  // Only a row the library moved is counted; an accurate row judged changed adds one to movedFrom_
  // at kAccurate.
  if (judged.end != result.end) {
    ++movedFrom_[static_cast<size_t>(result.end)];
    if (result.end == RowEnd::kAccurate && result.verdict.ByCtdbAlone()) ++movedByCtdbAlone_;
  }
  next_->RowFinished(judged);
}

void LibraryRecorder::BatchFinished(const BatchEnd& end) {
  BatchEnd moved = end;
  // Each moved row leaves its original kind and joins kChanged, so the total stays the same; the
  // CTDB-alone tally drops by the accurate rows moved.
  for (size_t kind = 0; kind < kRowEndCount; ++kind) {
    moved.counts.ends[kind] -= movedFrom_[kind];
    moved.counts.ends[static_cast<size_t>(RowEnd::kChanged)] += movedFrom_[kind];
  }
  moved.counts.byCtdbAlone -= movedByCtdbAlone_;
  next_->BatchFinished(moved);
}

}  // namespace kelvo
