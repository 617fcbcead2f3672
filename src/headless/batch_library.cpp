/*
 * Connects a batch run to the library of checks: the constructor opens the database, telling any
 * problem once, and builds a recorder that stands between the batch and the session. The recorder
 * is built from db_, tell_ and nobody_, which are declared before it, so they exist when it is
 * made. Skipping decides which albums --new-only leaves out from their last record; SkippedLine
 * and SkippedJson tell those albums without checking them.
 */
#include "headless/batch_library.h"

#include <ctime>

#include "headless/row_json.h"
#include "library/library_place.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

// 64 bits, since days times seconds overflows int: 1000000 days is 86400000000 seconds.
constexpr int64_t kSecondsPerDay = int64_t{24} * 60 * 60;

// Albums whose last check came to no verdict are tried again, and so are
// those whose audio changed: the change is told at every run until mended.
bool Settled(RowEnd end) { return end != RowEnd::kError && end != RowEnd::kNotChecked && end != RowEnd::kChanged; }

// Changed audio shows its reason; otherwise the verdict's text, then its error, then the reason.
std::string VerdictWords(const AlbumRecord& record) {
  if (record.end == RowEnd::kChanged) return record.reason;
  if (!record.verdict.text.empty()) return record.verdict.text;
  return record.verdict.error.empty() ? record.reason : record.verdict.error;
}

// The returned database may be null; callers check db_ before use.
std::unique_ptr<LibraryDb> OpenTelling(const std::string& path, const std::function<void(const std::string&)>& tell) {
  LibraryOpening opening = OpenLibrary(path);
  if (!opening.message.empty()) tell(opening.message);
  return std::move(opening.db);
}

}  // namespace

BatchLibrary::BatchLibrary(const BatchOptions& options, const ProgramPlaces& places,
                           std::function<void(const std::string&)> tell)
    : options_(options),
      tell_(std::move(tell)),
      db_(OpenTelling(LibraryPath(places), tell_)),
      recorder_(db_.get(), nobody_, tell_) {}

std::optional<AlbumRecord> BatchLibrary::Skipping(const std::string& sheet, const AlbumImages& album) const {
  // With no library every album is checked.
  if (!options_.newOnly || !db_) return std::nullopt;
  std::optional<AlbumRecord> last = db_->Last(sheet);
  if (!last || !Settled(last->end)) return std::nullopt;
  std::vector<std::string> paths;
  for (const AlbumImage& image : album.images) paths.push_back(AbsolutePath(image.path));
  if (!ImagesUnchanged(*last, StampImages(paths))) return std::nullopt;
  // A clock set back gives a negative age, which keeps the album skipped.
  int64_t age = static_cast<int64_t>(std::time(nullptr)) - last->checkedAt;
  // -1 sets no age limit; 0 makes every age old enough, so nothing is skipped. With 30, an album
  // checked 31 days ago is checked again.
  if (options_.olderThanDays >= 0 && age >= options_.olderThanDays * kSecondsPerDay) return std::nullopt;
  return last;
}

BatchListener& BatchLibrary::Between(BatchListener& session) {
  // Until this call the recorder passes what it records on to nobody_.
  recorder_.HandTo(session);
  return recorder_;
}

RowResult BatchLibrary::Record(const RowResult& result) { return recorder_.Record(result); }

std::string SkippedLine(const std::string& plainSheet, const AlbumRecord& record) {
  return plainSheet + "\tskipped\tchecked " + CheckDate(record.checkedAt) + "\t" + VerdictWords(record);
}

nlohmann::json SkippedJson(const AlbumRecord& record) {
  nlohmann::json row = RowJson(ResultOf(record));
  row["images"] = nlohmann::json::array();
  for (const ImageStamp& image : record.images) row["images"].push_back(FileNameOf(image.path));
  row["result"] = "skipped";
  row["lastResult"] = RowEndName(record.end);
  row["verdict"] = VerdictWords(record);
  row["checked"] = CheckTimeUtc(record.checkedAt);
  return row;
}

}  // namespace kelvo
