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

#include "platform/sys/result.h"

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
  virtual sys::Status CreateSchema() = 0;

  // One transaction per imported piece: either all of it lands or none. Imports into one
  // database take their turns: a second one waits at Begin until the first has committed
  // (`takeTurn`; a followed log's later transactions, which only add to its own walk, need none).
  virtual sys::Status Begin(bool takeTurn = true) = 0;
  virtual sys::Status Commit() = 0;
  virtual void Rollback() = 0;

  // Runs one statement whose `?` placeholders take `params` in order, handing each result row to
  // `onRow` (which may be empty).
  virtual sys::Status Execute(std::string_view sql, const std::vector<Value>& params,
                              const RowCallback& onRow = {}) = 0;

  // Adds one row to a bulk table: as many values as the table has columns, in their order (see
  // BulkColumns). Rows may wait in a buffer until Flush, the next Execute or the commit.
  virtual sys::Status Append(BulkTable table, const Value* row) = 0;
  virtual sys::Status Flush() = 0;

  // "sqlite" or "postgresql".
  virtual const char* Engine() const = 0;
};

// The columns Append fills, in order, for each bulk table.
const char* BulkTableName(BulkTable table);
const std::vector<const char*>& BulkColumns(BulkTable table);

// What --db names: an SQLite file, or a PostgreSQL server by URL (postgresql://, postgres://, in
// any case) or by connection string ("host=db.example.org dbname=survey"). libpq reads the
// PostgreSQL forms itself; what the user may see of them is `shown`, which never holds a password.
struct DbTarget {
  enum class Engine { Sqlite, Postgres };
  Engine engine = Engine::Sqlite;
  std::string text;   // the file's path, or the connection URL or string as given
  std::string shown;  // the path, or postgresql://user@host:port/database without the password
};

// Refused with one line when the text looks like a connection URL or string that libpq cannot
// read: it must never become the name of a local file.
sys::Result<DbTarget> ParseDbTarget(const std::string& text);

enum class DbAccess {
  ReadOnly,  // queries and maps: no schema work, nothing written, a read-only file or role will do
  Import,    // the tables made where missing; an SQLite file is created
};

struct DbOptions {
  DbAccess access = DbAccess::ReadOnly;
  // How long a PostgreSQL server may take to accept the connection or to answer one request
  // before the work is given up ("no answer within 30 s").
  int timeoutSeconds = 30;
};

// Opens the database; for imports the tables it lacks are created. A missing SQLite file is an
// error for reading, so a mistyped name in a query says so instead of answering from nothing.
sys::Result<std::unique_ptr<SurveyDb>> OpenSurveyDb(const std::string& target, const DbOptions& options = {});

sys::Result<std::unique_ptr<SurveyDb>> OpenSqliteDb(const std::string& path, const DbOptions& options);
sys::Result<std::unique_ptr<SurveyDb>> OpenPostgresDb(const DbTarget& target, const DbOptions& options);

}  // namespace kq3db
