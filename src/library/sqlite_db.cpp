/*
 * Wraps SQLite's C API so that every failing call throws SqliteError with its code and message.
 * SqliteDb owns the connection, and SqliteStatement owns one prepared statement and takes its
 * error messages from the connection. SqliteTransaction starts with BEGIN IMMEDIATE and rolls back
 * in its destructor unless Commit ran.
 */
#include "library/sqlite_db.h"

namespace kelvo {

namespace {

[[noreturn]] void Throw(sqlite3* db, int code) {
  // Prefers the connection's latest message; without a handle it uses the generic text for the
  // code.
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw SqliteError(code, message);
}

void Check(sqlite3* db, int code) {
  if (code != SQLITE_OK) Throw(db, code);
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  sqlite3_stmt* statement = nullptr;
  // The explicit size means the view needs no terminator; on failure statement_ is never set.
  Check(db, sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr));
  statement_.reset(statement);
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  Check(db_, sqlite3_bind_int64(statement_.get(), index, value));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end once Bind returns.
  Check(db_, sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::optional<int64_t>& value) {
  if (value) return Bind(index, *value);
  Check(db_, sqlite3_bind_null(statement_.get(), index));
  return *this;
}

bool SqliteStatement::Step() {
  int code = sqlite3_step(statement_.get());
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // The statement's own code: sqlite3_reset gives it back with its message.
  sqlite3_reset(statement_.get());
  Throw(db_, code);
}

void SqliteStatement::Run() {
  while (Step()) {
  }
  // Reset also clears the bindings, so every parameter must be bound again before the next Run.
  Reset();
}

void SqliteStatement::Reset() {
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
}

int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_.get(), column); }

std::string SqliteStatement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(statement_.get(), column);
  // SQL NULL reads as an empty string; IsNull tells the two apart.
  if (!text) return "";
  // The length is read after sqlite3_column_text, as the API requires, so embedded NUL bytes are
  // kept.
  return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement_.get(), column))};
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }

SqliteDb::SqliteDb(const std::string& path, bool create) {
  sqlite3* db = nullptr;
  // NOFOLLOW refuses a symbolic link; EXRESCODE gives extended codes, which Damaged masks with
  // 0xff.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_EXRESCODE;
  if (create) flags |= SQLITE_OPEN_CREATE;
  int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  // The handle is owned before the check because SQLite may return one even when opening fails;
  // Throw reads its message, and the member closes it as the constructor unwinds.
  db_.reset(db);
  if (code != SQLITE_OK) Throw(db, code);
}

void SqliteDb::Execute(const char* sql) {
  char* error = nullptr;
  int code = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &error);
  if (code == SQLITE_OK) return;
  // SQLite allocates sqlite3_exec's message, which is copied here and then freed.
  std::string message = error ? error : sqlite3_errstr(code);
  sqlite3_free(error);
  throw SqliteError(code, message);
}

SqliteTransaction::SqliteTransaction(SqliteDb& db) : db_(db) { db_.Execute("BEGIN IMMEDIATE"); }

SqliteTransaction::~SqliteTransaction() {
  // After Commit the destructor does nothing.
  if (!open_) return;
  try {
    db_.Execute("ROLLBACK");
  } catch (const SqliteError&) {
    // Nothing open any more: SQLite rolled back by itself.
  }
}

void SqliteTransaction::Commit() {
  db_.Execute("COMMIT");
  // open_ is cleared only after COMMIT succeeds; a failed commit throws, and the destructor still
  // rolls back.
  open_ = false;
}

}  // namespace kelvo
