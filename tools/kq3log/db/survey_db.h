// The survey database: one schema on two engines, an SQLite file (the default) or a PostgreSQL
// server reached by a postgresql:// URL. Everything above this interface speaks plain SQL with `?`
// placeholders; values always travel as bound parameters, never inside the statement's text, so
// nothing read from a log or typed on the command line can change what a statement does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kq3db {

// Bytes kept as they are (a band sweep's samples).
struct Blob {
  std::string bytes;
  bool operator==(const Blob&) const = default;
};

using Value = std::variant<std::monostate, int64_t, double, std::string, Blob>;
using Row = std::vector<Value>;
// Called once per result row; returning false stops the walk.
using RowCallback = std::function<bool(const Row& row)>;

// The tables that take many rows per walk; they are loaded in bulk.
enum class BulkTable { Fixes, Observations, BandSweeps };

class SurveyDb {
 public:
  virtual ~SurveyDb() = default;

  // Creates the tables and indexes that are missing.
  virtual bool CreateSchema() = 0;

  // One transaction per imported log: either all of it lands or none.
  virtual bool Begin() = 0;
  virtual bool Commit() = 0;
  virtual void Rollback() = 0;

  // Runs one statement whose `?` placeholders take `params` in order, handing each result row to
  // `onRow` (which may be empty).
  virtual bool Execute(std::string_view sql, const std::vector<Value>& params, const RowCallback& onRow = {}) = 0;

  // Adds one row to a bulk table: as many values as the table has columns, in their order (see
  // BulkColumns). Rows may wait in a buffer until Flush, the next Execute or the commit.
  virtual bool Append(BulkTable table, const Value* row) = 0;
  virtual bool Flush() = 0;

  // "sqlite" or "postgresql".
  virtual const char* Engine() const = 0;
  // One line about the latest failure; never holds a password.
  const std::string& Error() const { return error_; }

 protected:
  std::string error_;
};

// The columns Append fills, in order, for each bulk table.
const char* BulkTableName(BulkTable table);
const std::vector<const char*>& BulkColumns(BulkTable table);

// Whether the target names a PostgreSQL server rather than an SQLite file.
bool IsPostgresUrl(std::string_view target);

// The target as it may be shown: a URL's password replaced by "****".
std::string RedactedTarget(std::string_view target);

// Opens the database, creating the tables it lacks; null with one line in `error` when it cannot.
// An SQLite file is made only when `create` is set (imports), so a mistyped name in a query says
// so instead of answering from a new empty file.
std::unique_ptr<SurveyDb> OpenSurveyDb(const std::string& target, std::string& error, bool create = true);

std::unique_ptr<SurveyDb> OpenSqliteDb(const std::string& path, bool create, std::string& error);
std::unique_ptr<SurveyDb> OpenPostgresDb(const std::string& url, std::string& error);

}  // namespace kq3db
