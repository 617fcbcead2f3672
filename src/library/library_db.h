// The library: every check of every album, kept in an SQLite database that
// the window and any number of kelvo-batch runs (and their jobs) write at
// once. WAL mode lets readers go on while one writes; a busy time-out makes
// a writer wait its turn instead of failing; each row is one transaction.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "library/album_record.h"
#include "library/sqlite_db.h"

namespace kelvo {

// The schema version a new database gets (PRAGMA user_version).
inline constexpr int kLibrarySchemaVersion = 1;

class LibraryDb {
 public:
  // Opens the file, making it when missing, and brings its schema up to
  // date. Throws SqliteError (Damaged() for a file that is no database or
  // fails its check) or std::runtime_error (a newer program's schema).
  explicit LibraryDb(const std::string& path);

  const std::string& Path() const { return path_; }

  // Adds the record, all of it or nothing. Throws SqliteError.
  void Write(const AlbumRecord& record);
  // The album's last record.
  std::optional<AlbumRecord> Last(const std::string& sheet);
  // The album's last record with the audio's checksums that did not itself
  // find the audio changed: the audio the album must still have.
  std::optional<AlbumRecord> Reference(const std::string& sheet);
  // The last record of every album below the folder ("" for every album),
  // by sheet.
  std::map<std::string, AlbumRecord> LastUnder(const std::string& folder);

 private:
  void Migrate();
  void CheckIntegrity();
  std::optional<AlbumRecord> FirstOf(SqliteStatement& query);
  AlbumRecord ReadCheck(const SqliteStatement& query);
  void ReadDetails(int64_t id, AlbumRecord& record);

  std::string path_;
  SqliteDb db_;
};

// An open library, or why the run goes on without one.
struct LibraryOpening {
  std::unique_ptr<LibraryDb> db;  // null: no records this run
  std::string message;            // one line for the user; "" when all went well
};

// Opens the library at path. A file that is no database or is damaged is
// renamed aside ("<path>.broken-<date>") and a new one made; a folder that
// is missing or takes no files, or a database that cannot be opened, gives
// no library and the reason.
LibraryOpening OpenLibrary(const std::string& path);

}  // namespace kelvo
