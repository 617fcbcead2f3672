// Owned handles of an SQLite database and its prepared statements. Values
// are only ever bound to parameters, never written into the SQL text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvo {

// A failed call, with SQLite's result code and message.
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int Code() const { return code_; }
  // The file is damaged or is no database at all.
  bool Damaged() const { return (code_ & 0xff) == SQLITE_CORRUPT || (code_ & 0xff) == SQLITE_NOTADB; }

 private:
  int code_;
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);

  // Parameters count from 1; an empty optional binds NULL.
  SqliteStatement& Bind(int index, int64_t value);
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, const std::optional<int64_t>& value);

  // One step: true while it gives a row. Throws SqliteError.
  bool Step();
  // Runs to the end and resets for another use with new values.
  void Run();
  void Reset();

  int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

class SqliteDb {
 public:
  // Opens (or, with create, makes) the file; a link at the path is refused.
  // Throws SqliteError.
  SqliteDb(const std::string& path, bool create);

  sqlite3* Handle() const { return db_.get(); }
  // Statements without parameters, one after the other.
  void Execute(const char* sql);
  SqliteStatement Prepare(std::string_view sql) const { return {db_.get(), sql}; }
  int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_.get()); }

 private:
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Close> db_;
};

// BEGIN IMMEDIATE (the write lock at once, waiting out the busy time-out),
// and ROLLBACK unless committed.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDb& db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void Commit();

 private:
  SqliteDb& db_;
  bool open_ = true;
};

}  // namespace kelvo
