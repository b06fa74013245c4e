// The survey database in an SQLite file. Imports run in write-ahead-log mode with prepared
// statements reused for every row, inside one transaction per log, so a killed import leaves the
// file as it was before that log, and a million rows a second is within reach.
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <utility>

#include "kq3log/db/schema.h"
#include "kq3log/db/survey_db.h"

namespace kq3db {

namespace {

// Pages kept in memory (negative: kibibytes); the import's memory stays within it whatever the
// log's length, while the rest spills to the file.
constexpr char SETTINGS[] =
    "PRAGMA page_size = 16384;"  // takes effect in a new file only; larger pages, fewer writes
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;"
    "PRAGMA cache_size = -8192;"
    "PRAGMA busy_timeout = 10000;";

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
  explicit SqliteDb(sqlite3* db) : db_(db) {}
  ~SqliteDb() override {
    for (Statement& s : bulk_) sqlite3_finalize(std::exchange(s.Handle(), nullptr));
    for (Statement& s : bulkMany_) sqlite3_finalize(std::exchange(s.Handle(), nullptr));
    sqlite3_close(db_);
  }

  bool Configure() { return Exec(SETTINGS); }

  bool CreateSchema() override {
    for (const std::string& statement : SchemaStatements(SqlDialect::Sqlite)) {
      if (!Exec(statement.c_str())) return false;
    }
    return true;
  }

  // IMMEDIATE takes the write lock at once, so two imports never both start and one then fails.
  bool Begin() override { return Exec("BEGIN IMMEDIATE"); }
  bool Commit() override { return Flush() && Exec("COMMIT"); }
  void Rollback() override {
    for (auto& p : pending_) p.clear();
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  bool Execute(std::string_view sql, const std::vector<Value>& params, const RowCallback& onRow) override {
    if (!Flush()) return false;
    Statement statement;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement.Handle(), nullptr) != SQLITE_OK) {
      return Fail("cannot prepare a statement");
    }
    for (size_t i = 0; i < params.size(); ++i) {
      if (!Bind(statement.Get(), static_cast<int>(i + 1), params[i])) return false;
    }
    Row row;
    for (;;) {
      const int step = sqlite3_step(statement.Get());
      if (step == SQLITE_DONE) return true;
      if (step != SQLITE_ROW) return Fail("statement failed");
      if (!onRow) continue;
      ReadRow(statement.Get(), row);
      if (!onRow(row)) return true;
    }
  }

  bool Append(BulkTable table, const Value* row) override {
    std::vector<Value>& pending = pending_[static_cast<size_t>(table)];
    const size_t columns = BulkColumns(table).size();
    pending.insert(pending.end(), row, row + columns);
    if (pending.size() < ROWS_PER_INSERT * columns) return true;
    const bool added = Insert(BulkStatement(table, ROWS_PER_INSERT), pending.data(), pending.size());
    pending.clear();
    return added;
  }

  // The rows still short of a whole statement, one INSERT each.
  bool Flush() override {
    for (size_t t = 0; t < pending_.size(); ++t) {
      std::vector<Value>& pending = pending_[t];
      const auto table = static_cast<BulkTable>(t);
      const size_t columns = BulkColumns(table).size();
      for (size_t at = 0; at < pending.size(); at += columns) {
        if (!Insert(BulkStatement(table, 1), pending.data() + at, columns)) {
          pending.clear();
          return false;
        }
      }
      pending.clear();
    }
    return true;
  }

  const char* Engine() const override { return "sqlite"; }

 private:
  bool Fail(const char* what) {
    error_ = std::string(what) + ": " + sqlite3_errmsg(db_);
    return false;
  }

  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail("sqlite"); }

  // The values outlive every step that reads them (the statement is reset or finalised before its
  // parameters go), so SQLite need not copy them.
  bool Bind(sqlite3_stmt* statement, int index, const Value& value) {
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
    return result == SQLITE_OK || Fail("cannot bind a value");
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

  bool Insert(sqlite3_stmt* insert, const Value* values, size_t count) {
    if (insert == nullptr) return false;
    for (size_t i = 0; i < count; ++i) {
      if (!Bind(insert, static_cast<int>(i + 1), values[i])) return false;
    }
    const int step = sqlite3_step(insert);
    sqlite3_reset(insert);
    return step == SQLITE_DONE || Fail("cannot add a row");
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
      Fail("cannot prepare the bulk insert");
      return nullptr;
    }
    return s.Get();
  }

  sqlite3* db_;
  std::array<Statement, 3> bulk_;
  std::array<Statement, 3> bulkMany_;
  std::array<std::vector<Value>, 3> pending_;  // rows not yet inserted, column after column
};

}  // namespace

std::unique_ptr<SurveyDb> OpenSqliteDb(const std::string& path, bool create, std::string& error) {
  std::error_code ignored;
  if (!create && !std::filesystem::exists(path, ignored)) {
    error = path + ": no such database (kq3log db import makes one)";
    return nullptr;
  }
  // The library's memory statistics take a lock on every allocation; nothing here reads them.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = path + ": cannot open the database: " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  auto survey = std::make_unique<SqliteDb>(db);
  if (!survey->Configure() || !survey->CreateSchema()) {
    error = path + ": " + survey->Error();
    return nullptr;
  }
  return survey;
}

}  // namespace kq3db
