/*
 * Keeps the library of checks in SQLite. The constructor sets a busy time-out, refuses a newer
 * schema before touching the file, switches to WAL, turns on foreign keys, runs a quick check and
 * migrates. Write spreads a record over the checks, images and tracks tables in one transaction.
 * The readers take a checks row in kCheckColumns order, then its images and tracks by the row's
 * id. OpenLibrary wraps the constructor: a damaged file is renamed aside and opening is tried once
 * more on a new file.
 */
#include "library/library_db.h"

#include <cstdio>
#include <ctime>

#include "platform/paths.h"
#include "platform/program_places.h"
#include "platform/safe_file.h"

namespace kelvo {

namespace {

// A writer waits up to 30 seconds for another connection's lock before the call fails as busy.
constexpr int kBusyTimeoutMs = 30000;

// Each entry brings the schema from its index to the next version.
constexpr const char* kMigrations[] = {
    R"(CREATE TABLE checks (
         id INTEGER PRIMARY KEY,
         sheet TEXT NOT NULL,
         checked_at INTEGER NOT NULL,
         result TEXT NOT NULL,
         verdict TEXT NOT NULL,
         error TEXT NOT NULL,
         reason TEXT NOT NULL,
         lookup TEXT NOT NULL,
         crc32 INTEGER,
         ctdb_status TEXT NOT NULL,
         ctdb_confidence INTEGER NOT NULL,
         ctdb_total INTEGER NOT NULL,
         ctdb_offset INTEGER NOT NULL,
         judged_tracks INTEGER NOT NULL,
         accurate_tracks INTEGER NOT NULL,
         by_accuraterip INTEGER NOT NULL,
         by_ctdb INTEGER NOT NULL,
         verifier_version TEXT NOT NULL,
         report_file TEXT NOT NULL);
       CREATE INDEX checks_by_sheet ON checks (sheet, id);
       CREATE TABLE images (
         check_id INTEGER NOT NULL REFERENCES checks (id) ON DELETE CASCADE,
         position INTEGER NOT NULL,
         path TEXT NOT NULL,
         size INTEGER,
         mtime_ns INTEGER,
         PRIMARY KEY (check_id, position)) WITHOUT ROWID;
       CREATE TABLE tracks (
         check_id INTEGER NOT NULL REFERENCES checks (id) ON DELETE CASCADE,
         number INTEGER NOT NULL,
         ar_status TEXT,
         ar_confidence INTEGER NOT NULL,
         ar_total INTEGER NOT NULL,
         ar_offset INTEGER NOT NULL,
         crc32 INTEGER,
         ctdb_status TEXT,
         ctdb_confidence INTEGER,
         ctdb_offset INTEGER,
         PRIMARY KEY (check_id, number)) WITHOUT ROWID;)",
};
// Migrate runs kMigrations[version] for each version from the file's up to kLibrarySchemaVersion -
// 1, so a new version without its entry, or an entry without its version, stops the build.
static_assert(std::size(kMigrations) == kLibrarySchemaVersion);

// Positions matter: ReadCheck reads by them with id at 0, and Write skips the leading "id, " so
// its ?1 to ?18 follow the rest in order.
constexpr const char* kCheckColumns =
    "id, sheet, checked_at, result, verdict, error, reason, lookup, crc32, ctdb_status, ctdb_confidence, ctdb_total, "
    "ctdb_offset, judged_tracks, accurate_tracks, by_accuraterip, by_ctdb, verifier_version, report_file";

// 0 means no checksum and is stored as NULL; Reference relies on that through its crc32 IS NOT
// NULL filter.
std::optional<int64_t> Crc(uint32_t crc) { return crc ? std::optional<int64_t>(crc) : std::nullopt; }

int UserVersion(SqliteDb& db) {
  SqliteStatement query = db.Prepare("PRAGMA user_version");
  // A new, empty file reads 0, so every migration runs on it.
  return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

CtdbStatus CtdbStatusNamed(const std::string& name) {
  // kNotAsked is not in the list, so its stored name, like any unknown text, falls through to
  // kNotAsked.
  for (CtdbStatus status :
       {CtdbStatus::kAccurate, CtdbStatus::kNotAccurate, CtdbStatus::kNotInDatabase, CtdbStatus::kError}) {
    if (name == CtdbStatusName(status)) return status;
  }
  return CtdbStatus::kNotAsked;
}

// The first free name of "<path>.broken-<date>", "-2", "-3", ...
std::string BrokenName(const std::string& path) {
  // The date is local. The loop tries the base name, then "-2", "-3" and on, passing over any name
  // where either the file or its "-wal" file exists.
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &parts);
  std::string base = path + ".broken-" + date;
  std::string name = base;
  for (int n = 2; FileExists(name) || FileExists(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// The database and its journal files renamed aside, never deleted; the
// journal could otherwise be played into the new database.
std::string MoveAside(const std::string& path) {
  std::string broken = BrokenName(path);
  // When the main file cannot be renamed, nothing else is moved and "" is returned. A journal file
  // that fails to move is left where it is.
  if (std::rename(path.c_str(), broken.c_str()) != 0) return "";
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string from = path + suffix;
    if (FileExists(from)) std::rename(from.c_str(), (broken + suffix).c_str());
  }
  return broken;
}

}  // namespace

LibraryDb::LibraryDb(const std::string& path) : path_(path), db_(path, true) {
  sqlite3_busy_timeout(db_.Handle(), kBusyTimeoutMs);
  // A file made by a newer program is left as it is, not even switched to WAL.
  if (int version = UserVersion(db_); version > kLibrarySchemaVersion) {
    throw std::runtime_error("made by a newer version of the program (schema " + std::to_string(version) + ")");
  }
  // WAL is kept in the file itself, hence after the version check. Foreign keys are a
  // per-connection setting and are needed on each opening for ON DELETE CASCADE from checks.
  db_.Execute("PRAGMA journal_mode=WAL");
  db_.Execute("PRAGMA foreign_keys=ON");
  // The quick check comes before Migrate, so a damaged file fails as SQLITE_CORRUPT before any
  // schema is written.
  CheckIntegrity();
  Migrate();
}

void LibraryDb::CheckIntegrity() {
  SqliteStatement check = db_.Prepare("PRAGMA quick_check");
  // A sound file gives the single row "ok"; otherwise the first row's text becomes the error's
  // message.
  if (check.Step() && check.Text(0) != "ok") throw SqliteError(SQLITE_CORRUPT, check.Text(0));
}

void LibraryDb::Migrate() {
  int version = UserVersion(db_);
  // The usual case returns without opening a transaction.
  if (version == kLibrarySchemaVersion) return;
  SqliteTransaction transaction(db_);
  // Another process may have brought it up to date while this one waited.
  for (version = UserVersion(db_); version < kLibrarySchemaVersion; ++version) {
    db_.Execute(kMigrations[version]);
  }
  // The version is set inside the same transaction as the tables, and both are committed together.
  db_.Execute(("PRAGMA user_version=" + std::to_string(kLibrarySchemaVersion)).c_str());
  transaction.Commit();
}

void LibraryDb::Write(const AlbumRecord& record) {
  SqliteTransaction transaction(db_);
  const Verdict& v = record.verdict;
  // "kCheckColumns + 4" drops "id, ", so SQLite assigns the INTEGER PRIMARY KEY.
  SqliteStatement check =
      db_.Prepare(std::string("INSERT INTO checks (") + (kCheckColumns + 4) +
                  ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
  check.Bind(1, record.sheet).Bind(2, record.checkedAt).Bind(3, RowEndName(record.end)).Bind(4, v.text);
  check.Bind(5, v.error).Bind(6, record.reason).Bind(7, LookupName(v.lookup)).Bind(8, Crc(v.crc32));
  check.Bind(9, CtdbStatusName(v.ctdb.status)).Bind(10, int64_t{v.ctdb.confidence}).Bind(11, int64_t{v.ctdb.total});
  check.Bind(12, int64_t{v.ctdb.offset}).Bind(13, int64_t{v.judgedTracks}).Bind(14, int64_t{v.accurateTracks});
  check.Bind(15, int64_t{v.byAccurateRip}).Bind(16, int64_t{v.byCtdb}).Bind(17, v.verifierVersion);
  check.Bind(18, record.reportFile);
  check.Run();
  // The new check's id, read before the child inserts, keys every images and tracks row of this
  // record.
  int64_t id = db_.LastInsertId();

  SqliteStatement image =
      db_.Prepare("INSERT INTO images (check_id, position, path, size, mtime_ns) VALUES (?1, ?2, ?3, ?4, ?5)");
  for (size_t i = 0; i < record.images.size(); ++i) {
    const ImageStamp& stamp = record.images[i];
    // A missing image is stored with NULL size and time; ReadDetails turns a NULL size back into
    // present false.
    auto known = [&stamp](int64_t value) { return stamp.present ? std::optional<int64_t>(value) : std::nullopt; };
    // Position i keeps the sheet's order, and ReadDetails reads the images back ordered by it.
    image.Bind(1, id).Bind(2, static_cast<int64_t>(i)).Bind(3, stamp.path).Bind(4, known(stamp.size));
    image.Bind(5, known(stamp.mtimeNs)).Run();
  }

  // One row per track number, of either database's judgement.
  std::map<int, std::pair<const TrackVerdict*, const CtdbTrack*>> tracks;
  // Keyed by track number, the map merges AccurateRip and CTDB judgements into one ordered row per
  // number. A number repeated in one list keeps its last entry.
  for (const TrackVerdict& track : v.tracks) tracks[track.number].first = &track;
  for (const CtdbTrack& track : v.ctdb.tracks) tracks[track.number].second = &track;
  SqliteStatement track = db_.Prepare(
      "INSERT OR REPLACE INTO tracks (check_id, number, ar_status, ar_confidence, ar_total, ar_offset, crc32, "
      "ctdb_status, ctdb_confidence, ctdb_offset) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  for (const auto& [number, judged] : tracks) {
    const auto& [ar, ctdb] = judged;
    track.Bind(1, id).Bind(2, int64_t{number});
    if (ar) {
      track.Bind(3, TrackStatusName(ar->status)).Bind(7, Crc(ar->crc32));
      track.Bind(4, int64_t{ar->confidence}).Bind(5, int64_t{ar->total}).Bind(6, int64_t{ar->offset});
    } else {
      // The AccurateRip count columns are NOT NULL, so a track known only to CTDB gets 0 in them.
      track.Bind(4, int64_t{0}).Bind(5, int64_t{0}).Bind(6, int64_t{0});
    }
    if (ctdb) {
      // ReadDetails compares this text with "accurate" to restore the flag.
      track.Bind(8, ctdb->accurate ? "accurate" : "not accurate").Bind(9, int64_t{ctdb->confidence});
      track.Bind(10, int64_t{ctdb->offset});
    }
    track.Run();
  }
  // Images and tracks are committed together with their check.
  transaction.Commit();
}

// Reads columns 1 to 18 of kCheckColumns; the id at 0 is left to the caller. Images and tracks
// stay empty until ReadDetails fills them.
AlbumRecord LibraryDb::ReadCheck(const SqliteStatement& q) {
  AlbumRecord record;
  record.sheet = q.Text(1);
  record.checkedAt = q.Int(2);
  record.end = RowEndNamed(q.Text(3));
  Verdict& v = record.verdict;
  v.text = q.Text(4);
  v.error = q.Text(5);
  record.reason = q.Text(6);
  v.lookup = LookupNamed(q.Text(7));
  v.crc32 = static_cast<uint32_t>(q.Int(8));
  v.ctdb.status = CtdbStatusNamed(q.Text(9));
  v.ctdb.confidence = static_cast<uint32_t>(q.Int(10));
  v.ctdb.total = static_cast<uint32_t>(q.Int(11));
  v.ctdb.offset = static_cast<int32_t>(q.Int(12));
  v.judgedTracks = static_cast<int>(q.Int(13));
  v.accurateTracks = static_cast<int>(q.Int(14));
  v.byAccurateRip = static_cast<int>(q.Int(15));
  v.byCtdb = static_cast<int>(q.Int(16));
  v.verifierVersion = q.Text(17);
  record.reportFile = q.Text(18);
  return record;
}

void LibraryDb::ReadDetails(int64_t id, AlbumRecord& record) {
  SqliteStatement images = db_.Prepare("SELECT path, size, mtime_ns FROM images WHERE check_id = ?1 ORDER BY position");
  images.Bind(1, id);
  while (images.Step()) {
    // A NULL size marks an image that was missing. Size and time are then 0, as StampImages gives
    // for a missing file, so the two compare equal.
    bool present = !images.IsNull(1);
    record.images.push_back({images.Text(0), present, present ? images.Int(1) : 0, present ? images.Int(2) : 0});
  }
  SqliteStatement tracks = db_.Prepare(
      "SELECT number, ar_status, ar_confidence, ar_total, ar_offset, crc32, ctdb_status, ctdb_confidence, "
      "ctdb_offset FROM tracks WHERE check_id = ?1 ORDER BY number");
  tracks.Bind(1, id);
  while (tracks.Step()) {
    int number = static_cast<int>(tracks.Int(0));
    // A NULL ar_status means the number had no AccurateRip verdict; a NULL ctdb_status means it
    // had no CTDB track.
    if (!tracks.IsNull(1)) {
      TrackVerdict track;
      track.number = number;
      track.status = TrackStatusNamed(tracks.Text(1));
      track.confidence = static_cast<uint32_t>(tracks.Int(2));
      track.total = static_cast<uint32_t>(tracks.Int(3));
      track.offset = static_cast<int32_t>(tracks.Int(4));
      track.crc32 = static_cast<uint32_t>(tracks.Int(5));
      record.verdict.tracks.push_back(track);
    }
    if (!tracks.IsNull(6)) {
      // Same field order as Write bound them: number, accuracy, confidence, offset.
      record.verdict.ctdb.tracks.push_back({number, tracks.Text(6) == "accurate", static_cast<uint32_t>(tracks.Int(7)),
                                            static_cast<int32_t>(tracks.Int(8))});
    }
  }
}

std::optional<AlbumRecord> LibraryDb::FirstOf(SqliteStatement& query) {
  if (!query.Step()) return std::nullopt;
  AlbumRecord record = ReadCheck(query);
  // The id and the record are taken from the current row, and the query is reset before
  // ReadDetails steps its own statements on the connection.
  int64_t id = query.Int(0);
  query.Reset();
  ReadDetails(id, record);
  return record;
}

std::optional<AlbumRecord> LibraryDb::Last(const std::string& sheet) {
  SqliteStatement query =
      db_.Prepare(std::string("SELECT ") + kCheckColumns + " FROM checks WHERE sheet = ?1 ORDER BY id DESC LIMIT 1");
  query.Bind(1, sheet);
  return FirstOf(query);
}

std::optional<AlbumRecord> LibraryDb::Reference(const std::string& sheet) {
  SqliteStatement query = db_.Prepare(std::string("SELECT ") + kCheckColumns +
                                      " FROM checks WHERE sheet = ?1 AND result != ?2 AND crc32 IS NOT NULL "
                                      "ORDER BY id DESC LIMIT 1");
  // For checks A (crc known), then B (found changed), A is the reference. A check with no
  // whole-audio checksum is passed over too.
  query.Bind(1, sheet).Bind(2, RowEndName(RowEnd::kChanged));
  return FirstOf(query);
}

std::map<std::string, AlbumRecord> LibraryDb::LastUnder(const std::string& folder) {
  // The trailing slash stops "/music/a" from matching "/music/ab/x.cue". An empty prefix makes
  // substr(sheet, 1, 0) equal '' for every sheet, so every album matches.
  std::string prefix = folder.empty() ? "" : WithoutTrailingSlash(folder) + "/";
  SqliteStatement query = db_.Prepare(std::string("SELECT ") + kCheckColumns +
                                      " FROM checks WHERE id IN (SELECT MAX(id) FROM checks "
                                      "WHERE substr(sheet, 1, length(?1)) = ?1 GROUP BY sheet)");
  query.Bind(1, prefix);
  std::map<std::string, std::pair<int64_t, AlbumRecord>> found;
  while (query.Step()) found[query.Text(1)] = {query.Int(0), ReadCheck(query)};
  std::map<std::string, AlbumRecord> records;
  for (auto& [sheet, entry] : found) {
    ReadDetails(entry.first, entry.second);
    records.emplace(sheet, std::move(entry.second));
  }
  return records;
}

LibraryOpening OpenLibrary(const std::string& path) {
  LibraryOpening opening;
  std::string folder = FolderOf(path);
  auto without = [&path](const std::string& why) { return "No library of checks (" + path + "): " + why; };
  if (std::string problem = FolderWriteProblem(folder); !problem.empty()) {
    // An existing file or folder gets its write problem told; otherwise the folder is reported as
    // missing.
    opening.message = without(FileExists(folder) || FolderExists(folder) ? problem : "its folder does not exist");
    return opening;
  }
  // A link, a FIFO or a device at the name is never opened.
  if (std::error_code refusal = CheckPlainFile(path); refusal && refusal != MakeErrorCode(FileRefusal::kOtherLinks)) {
    opening.message = without("it " + refusal.message());
    return opening;
  }
  try {
    opening.db = std::make_unique<LibraryDb>(path);
    return opening;
  } catch (const SqliteError& e) {
    // An error other than damage leaves the file where it is and gives no library.
    if (!e.Damaged()) {
      opening.message = without(e.what());
      return opening;
    }
    std::string broken = MoveAside(path);
    if (broken.empty()) {
      opening.message = without(std::string("it is damaged (") + e.what() + ") and cannot be moved aside");
      return opening;
    }
    opening.message = "The library of checks " + path + " was damaged (" + e.what() + "); it was moved to " + broken +
                      " and a new one made";
  } catch (const std::runtime_error& e) {
    opening.message = without(e.what());
    return opening;
  }
  try {
    // Reached only after a damaged file was moved, and tried once; if it fails, its reason
    // replaces the message about the move.
    opening.db = std::make_unique<LibraryDb>(path);
  } catch (const std::runtime_error& e) {
    opening.message = without(e.what());
  }
  return opening;
}

}  // namespace kelvo
