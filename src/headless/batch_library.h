// The library of checks in a run of kelvo-batch: opened at start, asked
// which albums --new-only leaves out, and between the batch and the
// session, so that every finished row is recorded.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "batch/album_images.h"
#include "headless/batch_options.h"
#include "library/library_recorder.h"
#include "platform/program_places.h"

namespace kelvo {

class BatchLibrary {
 public:
  // Opens the library of the places; why there is none is told through
  // tell, once.
  BatchLibrary(const BatchOptions& options, const ProgramPlaces& places, std::function<void(const std::string&)> tell);

  // The album's last record when --new-only leaves the album out: its
  // images are the files it checked, with their size and time, it came to
  // a verdict (errors, albums not checked and changed audio are tried
  // again), not longer ago than --older-than.
  std::optional<AlbumRecord> Skipping(const std::string& sheet, const AlbumImages& album) const;

  // What the batch tells, recorded on its way to the session.
  BatchListener& Between(BatchListener& session);
  // A row that ended before the batch, recorded.
  RowResult Record(const RowResult& result);

 private:
  const BatchOptions& options_;
  std::function<void(const std::string&)> tell_;
  std::unique_ptr<LibraryDb> db_;
  BatchListener nobody_;  // whom the recorder tells until the batch starts
  LibraryRecorder recorder_;
};

// A skipped album told: "<sheet>\tskipped\tchecked 2026-12-14 04:37\t<last verdict>".
std::string SkippedLine(const std::string& plainSheet, const AlbumRecord& record);
// Its JSON row: the last check's row with "result": "skipped", its
// "lastResult" and "checked" (UTC).
nlohmann::json SkippedJson(const AlbumRecord& record);

}  // namespace kelvo
