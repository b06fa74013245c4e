// The survey database in an SQLite file. Imports run in write-ahead-log mode with prepared
// statements reused for every row, inside one transaction per log, so a killed import leaves the
// file as it was before that log, and a million rows a second is within reach.
#include <sqlite3.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "kq3log/db/schema.h"
#include "kq3log/db/survey_db.h"

namespace kq3db {

namespace {

// Another import holding the file waits this long for its turn, and the wait is set first, before
// anything that may find the file locked.
constexpr int LOCK_WAIT_MS = 60000;
constexpr char WAIT_FOR_LOCKS[] = "PRAGMA busy_timeout = 60000;";
// Pages kept in memory (negative: kibibytes); the import's memory stays within it whatever the
// log's length, while the rest spills to the file.
constexpr char IMPORT_SETTINGS[] =
    "PRAGMA page_size = 16384;"  // takes effect in a new file only; larger pages, fewer writes
    "PRAGMA synchronous = NORMAL;"
    "PRAGMA cache_size = -8192;";
// The switch to WAL needs the file to itself for a moment and does not wait for it as statements
// do (SQLite answers "database is locked" at once); imports starting together take turns at it.
constexpr char WAL_MODE[] = "PRAGMA journal_mode = WAL";
constexpr auto WAL_RETRY = std::chrono::milliseconds(5);

class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt*& Handle() { return statement_; }
  sqlite3_stmt* Get() const { return statement_; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Bulk rows go in by the statement-full: one INSERT of many rows costs the library far less than
// as many INSERTs of one.
constexpr size_t ROWS_PER_INSERT = 64;

class SqliteDb : public SurveyDb {
 public:
  SqliteDb(sqlite3* db, DbAccess access) : db_(db), access_(access) {}
  ~SqliteDb() override {
    for (Statement& s : bulk_) sqlite3_finalize(std::exchange(s.Handle(), nullptr));
    for (Statement& s : bulkMany_) sqlite3_finalize(std::exchange(s.Handle(), nullptr));
    // A file left in WAL mode can be read only by someone who may create its -shm beside it; the
    // last import out leaves it in the ordinary journal mode, which any reader can read. While
    // others still use the file the switch is refused at once, and WAL stays.
    if (access_ == DbAccess::Import) {
      sqlite3_exec(db_, "PRAGMA busy_timeout = 0; PRAGMA journal_mode = DELETE;", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db_);
  }

  sys::Status Configure(DbAccess access) {
    if (sys::Status waiting = Exec(WAIT_FOR_LOCKS); !waiting) return waiting;
    if (access == DbAccess::ReadOnly) return {};
    if (sys::Status set = Exec(IMPORT_SETTINGS); !set) return set;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LOCK_WAIT_MS);
    for (;;) {
      const int result = sqlite3_exec(db_, WAL_MODE, nullptr, nullptr, nullptr);
      if (result == SQLITE_OK) return {};
      if (result != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline) return Fail("sqlite");
      std::this_thread::sleep_for(WAL_RETRY);
    }
  }

  sys::Status CreateSchema() override {
    for (const std::string& statement : SchemaStatements(SqlDialect::Sqlite)) {
      if (sys::Status made = Exec(statement.c_str()); !made) return made;
    }
    for (const LaterColumn& later : LaterColumns(SqlDialect::Sqlite)) {
      bool there = false;
      // The table's own name, from the program: PRAGMA takes no parameters.
      sys::Status looked = Execute("SELECT name FROM pragma_table_info('" + later.table + "')", {}, [&](const Row& row) {
        const auto* name = std::get_if<std::string>(&row[0]);
        there = there || (name != nullptr && *name == later.column);
        return true;
      });
      if (!looked) return looked;
      if (there) continue;
      const std::string add = "ALTER TABLE " + later.table + " ADD COLUMN " + later.column + " " + later.type;
      if (sys::Status added = Exec(add.c_str()); !added) return added;
    }
    for (const std::string& statement : IndexStatements()) {
      if (sys::Status made = Exec(statement.c_str()); !made) return made;
    }
    return {};
  }

  // IMMEDIATE takes the write lock at once, so two imports never both start and one then fails.
  sys::Status Begin(bool /*takeTurn: the write lock is the turn*/) override { return Exec("BEGIN IMMEDIATE"); }
  sys::Status Commit() override {
    if (sys::Status flushed = Flush(); !flushed) return flushed;
    return Exec("COMMIT");
  }
  void Rollback() override {
    for (auto& p : pending_) p.clear();
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  sys::Status Execute(std::string_view sql, const std::vector<Value>& params, const RowCallback& onRow) override {
    if (sys::Status flushed = Flush(); !flushed) return flushed;
    Statement statement;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement.Handle(), nullptr) != SQLITE_OK) {
      return Fail("cannot prepare a statement");
    }
    for (size_t i = 0; i < params.size(); ++i) {
      if (sys::Status bound = Bind(statement.Get(), static_cast<int>(i + 1), params[i]); !bound) return bound;
    }
    Row row;
    for (;;) {
      const int step = sqlite3_step(statement.Get());
      if (step == SQLITE_DONE) return {};
      if (step != SQLITE_ROW) return Fail("statement failed");
      if (!onRow) continue;
      ReadRow(statement.Get(), row);
      if (!onRow(row)) return {};
    }
  }

  sys::Status Append(BulkTable table, const Value* row) override {
    std::vector<Value>& pending = pending_[static_cast<size_t>(table)];
    const size_t columns = BulkColumns(table).size();
    pending.insert(pending.end(), row, row + columns);
    if (pending.size() < ROWS_PER_INSERT * columns) return {};
    sys::Status added = Insert(BulkStatement(table, ROWS_PER_INSERT), pending.data(), pending.size());
    pending.clear();
    return added;
  }

  // The rows still short of a whole statement, one INSERT each.
  sys::Status Flush() override {
    for (size_t t = 0; t < pending_.size(); ++t) {
      std::vector<Value>& pending = pending_[t];
      const auto table = static_cast<BulkTable>(t);
      const size_t columns = BulkColumns(table).size();
      for (size_t at = 0; at < pending.size(); at += columns) {
        if (sys::Status added = Insert(BulkStatement(table, 1), pending.data() + at, columns); !added) {
          pending.clear();
          return added;
        }
      }
      pending.clear();
    }
    return {};
  }

  const char* Engine() const override { return "sqlite"; }

 private:
  sys::Failure Fail(const char* what) const { return sys::Failure(std::string(what) + ": " + sqlite3_errmsg(db_)); }

  sys::Status Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail("sqlite");
    return {};
  }

  // The values outlive every step that reads them (the statement is reset or finalised before its
  // parameters go), so SQLite need not copy them.
  sys::Status Bind(sqlite3_stmt* statement, int index, const Value& value) {
    int result = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
      result = sqlite3_bind_null(statement, index);
    } else if (const auto* i = std::get_if<int64_t>(&value)) {
      result = sqlite3_bind_int64(statement, index, *i);
    } else if (const auto* r = std::get_if<double>(&value)) {
      result = sqlite3_bind_double(statement, index, *r);
    } else if (const auto* t = std::get_if<std::string>(&value)) {
      result = sqlite3_bind_text(statement, index, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
    } else if (const auto* b = std::get_if<Blob>(&value)) {
      result = sqlite3_bind_blob(statement, index, b->bytes.data(), static_cast<int>(b->bytes.size()), SQLITE_STATIC);
    }
    if (result != SQLITE_OK) return Fail("cannot bind a value");
    return {};
  }

  static void ReadRow(sqlite3_stmt* statement, Row& row) {
    const int columns = sqlite3_column_count(statement);
    row.resize(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      Value& v = row[static_cast<size_t>(c)];
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER: v = static_cast<int64_t>(sqlite3_column_int64(statement, c)); break;
        case SQLITE_FLOAT: v = sqlite3_column_double(statement, c); break;
        case SQLITE_TEXT: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          v = std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, c)));
          break;
        }
        case SQLITE_BLOB: {
          const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, c));
          v = Blob{std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement, c)))};
          break;
        }
        default: v = std::monostate{};
      }
    }
  }

  sys::Status Insert(sqlite3_stmt* insert, const Value* values, size_t count) {
    if (insert == nullptr) return Fail("cannot prepare the bulk insert");
    for (size_t i = 0; i < count; ++i) {
      if (sys::Status bound = Bind(insert, static_cast<int>(i + 1), values[i]); !bound) return bound;
    }
    const int step = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (step != SQLITE_DONE) return Fail("cannot add a row");
    return {};
  }

  // The prepared INSERT of one row or of ROWS_PER_INSERT rows into the table.
  sqlite3_stmt* BulkStatement(BulkTable table, size_t rows) {
    Statement& s = (rows == 1 ? bulk_ : bulkMany_)[static_cast<size_t>(table)];
    if (s.Get() != nullptr) return s.Get();
    const auto& columns = BulkColumns(table);
    std::string sql = std::string("INSERT INTO ") + BulkTableName(table) + " (";
    std::string marks = "(";
    for (size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? ", " : "") + std::string(columns[i]);
      marks += i ? ", ?" : "?";
    }
    marks += ")";
    sql += ") VALUES " + marks;
    for (size_t r = 1; r < rows; ++r) sql += ", " + marks;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s.Handle(), nullptr) != SQLITE_OK) {
      return nullptr;
    }
    return s.Get();
  }

  sqlite3* db_;
  DbAccess access_;
  std::array<Statement, 3> bulk_;
  std::array<Statement, 3> bulkMany_;
  std::array<std::vector<Value>, 3> pending_;  // rows not yet inserted, column after column
};

// A file name as an SQLite URI, its own characters kept from being read as the URI's.
std::string FileUri(const std::string& path, const char* parameters) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri.push_back(c);
    }
  }
  return uri + "?" + parameters;
}

sys::Result<std::unique_ptr<SqliteDb>> OpenFile(const std::string& name, int flags, DbAccess access) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return sys::Failure("cannot open the database: " + why);
  }
  auto survey = std::make_unique<SqliteDb>(db, access);
  if (sys::Status set = survey->Configure(access); !set) return sys::Failure(set.Reason());
  return survey;
}

}  // namespace

sys::Result<std::unique_ptr<SurveyDb>> OpenSqliteDb(const std::string& path, const DbOptions& options) {
  // The library's memory statistics take a lock on every allocation; nothing here reads them.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  if (options.access == DbAccess::Import) {
    auto survey = OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, DbAccess::Import);
    if (!survey) return sys::Failure(path + ": " + survey.Reason());
    if (sys::Status made = (*survey)->CreateSchema(); !made) return sys::Failure(path + ": " + made.Reason());
    return std::unique_ptr<SurveyDb>(*std::move(survey));
  }
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    return sys::Failure(path + ": no such database (kq3log db import makes one)");
  }
  // Reading needs no write access: another user's file, a read-only mount, a copy on a CD.
  constexpr char FIRST_READ[] = "SELECT COUNT(*) FROM walks";
  auto survey = OpenFile(path, SQLITE_OPEN_READONLY, DbAccess::ReadOnly);
  if (!survey) return sys::Failure(path + ": " + survey.Reason());
  sys::Status readable = (*survey)->Execute(FIRST_READ, {}, {});
  if (!readable && ::access(path.c_str(), W_OK) != 0) {
    // A file still in WAL mode (an import was killed) wants its -shm, which only someone who may
    // write there can make. A running import would have made it, so none runs: the file is read
    // as it stands.
    survey = OpenFile(FileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, DbAccess::ReadOnly);
    if (!survey) return sys::Failure(path + ": " + survey.Reason());
    readable = (*survey)->Execute(FIRST_READ, {}, {});
  }
  if (!readable) return sys::Failure(path + ": not a survey database that can be read: " + readable.Reason());
  return std::unique_ptr<SurveyDb>(*std::move(survey));
}

}  // namespace kq3db
