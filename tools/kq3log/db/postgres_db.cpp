// The survey database on a PostgreSQL server. Statements go with their values as parameters of
// PQexecParams; the bulk tables are loaded with COPY ... FROM STDIN, a buffer of rows at a time, so
// memory stays bounded while a long walk streams in.
#include <libpq-fe.h>

#include <array>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kq3log/db/answer_deadline.h"
#include "kq3log/db/schema.h"
#include "kq3log/db/survey_db.h"

namespace kq3db {

namespace {

// Append compares with this after a whole row, so a buffer may exceed it by part of a row. It must
// stay far below the range of int, to which Copy casts the size.
constexpr size_t COPY_BUFFER_BYTES = 4u << 20;
constexpr char HEX_DIGITS[] = "0123456789abcdef";

// The type of a parameter, so that the server never has to guess one.
constexpr Oid INT8_OID = 20;
constexpr Oid TEXT_OID = 25;
constexpr Oid FLOAT8_OID = 701;
constexpr Oid BYTEA_OID = 17;
// This type and the INT2, INT4, FLOAT4 and NUMERIC below serve ReadValue alone; Execute sends its
// parameters as INT8, FLOAT8, TEXT or BYTEA.
constexpr Oid BOOL_OID = 16;
constexpr Oid INT2_OID = 21;
constexpr Oid INT4_OID = 23;
constexpr Oid FLOAT4_OID = 700;
constexpr Oid NUMERIC_OID = 1700;

// The first line of a libpq message, with any password in it hidden.
std::string Scrubbed(const char* message, const std::vector<std::string>& passwords) {
  std::string text = message != nullptr ? message : "";
  text = text.substr(0, text.find('\n'));
  for (const std::string& p : passwords) {
    // An empty password would match at every position, and the loop below would insert asterisks
    // without end.
    if (p.empty()) continue;
    for (size_t at = text.find(p); at != std::string::npos; at = text.find(p, at)) text.replace(at, p.size(), "****");
  }
  return text;
}

// `?` placeholders as PostgreSQL's $1, $2, ...; text inside quotes is left alone.
std::string NumberedPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 1;
  bool quoted = false;
  for (char c : sql) {
    // A doubled quote inside a literal flips the state twice and so leaves it right. For example,
    // a = ? AND b = '?' becomes a = $1 AND b = '?'.
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) {
      out += "$" + std::to_string(next++);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The shortest text that reads back as the same double, so both engines hold identical values.
void AppendReal(std::string& out, double value) {
  char text[32];
  // to_chars ignores the locale, so the decimal sign is a point whatever the user's settings, and
  // 32 characters hold any double in its shortest form.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, error == std::errc() ? static_cast<size_t>(end - text) : 0);
}

std::string RealText(double value) {
  std::string text;
  AppendReal(text, value);
  return text;
}

// The hex form of a bytea: the bytes 4B and 51 become \x4b51. The loop takes them as unsigned
// char, since a negative char would index outside HEX_DIGITS.
std::string HexBytes(const std::string& bytes) {
  std::string text = "\\x";
  for (unsigned char b : bytes) {
    text.push_back(HEX_DIGITS[b >> 4]);
    text.push_back(HEX_DIGITS[b & 15]);
  }
  return text;
}

// One field in COPY's text format.
void AppendCopyField(std::string& out, const Value& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    // COPY's mark for null; an empty string instead leaves nothing between the tabs, so the two
    // stay distinct.
    out += "\\N";
  } else if (const auto* i = std::get_if<int64_t>(&value)) {
    char text[24];
    const auto [end, error] = std::to_chars(text, text + sizeof text, *i);
    out.append(text, error == std::errc() ? static_cast<size_t>(end - text) : 0);
  } else if (const auto* r = std::get_if<double>(&value)) {
    AppendReal(out, *r);
  } else if (const auto* t = std::get_if<std::string>(&value)) {
    for (char c : *t) {
      // A raw tab would end the field and a raw newline the row, and a raw backslash would start
      // an escape, so these go as two-character escapes.
      switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out.push_back(c);
      }
    }
  } else if (const auto* b = std::get_if<Blob>(&value)) {
    out += "\\" + HexBytes(b->bytes);  // COPY's own escape doubles the bytea's backslash
  }
}

// Owns one result and clears it at the end of the scope. PQclear accepts null, so a call that
// returned no result needs no special case; copying is barred because both copies would clear it.
class PgResult {
 public:
  explicit PgResult(PGresult* result) : result_(result) {}
  ~PgResult() { PQclear(result_); }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PGresult* Get() const { return result_; }

 private:
  PGresult* result_;
};

// Replaces libpq's default, which prints notices to stderr, such as those that ADD COLUMN IF NOT
// EXISTS raises for a column already there.
void IgnoreNotice(void*, const char*) {}

// Imports into one database take turns, as they do on SQLite: the second waits at its BEGIN for the
// first to commit, then finds what the first has added, instead of failing on a unique key.
constexpr char IMPORT_TURN[] = "SELECT pg_advisory_xact_lock(7100372)";
// A key of its own, so creating the schema does not wait for a running import's turn. Both locks
// belong to the transaction: COMMIT or ROLLBACK releases them, and no unlock is needed.
constexpr char SCHEMA_TURN[] = "SELECT pg_advisory_xact_lock(7100371)";

// One connection with at most one open transaction. Append gathers rows in a text buffer per bulk
// table, and Copy sends a buffer when it is full or when Flush asks; Execute and Commit flush
// first, so later statements see the rows. Begin and Rollback discard what is unsent. Waits for
// the server run under an AnswerWait on the shared deadline, which Fail consults to explain an
// error.
class PostgresDb : public SurveyDb {
 public:
  PostgresDb(PGconn* connection, std::vector<std::string> secrets, std::chrono::seconds timeout)
      : connection_(connection), secrets_(std::move(secrets)), deadline_(timeout) {
    PQsetNoticeProcessor(connection_, IgnoreNotice, nullptr);
  }
  ~PostgresDb() override { PQfinish(connection_); }

  sys::Status CreateSchema() override {
    // Two first imports at once would both try to create the tables; the lock lets one do it.
    if (sys::Status begun = Command("BEGIN"); !begun) return begun;
    if (sys::Status turn = Command(SCHEMA_TURN); !turn) return Abandon(turn);
    for (const std::string& statement : SchemaStatements(SqlDialect::Postgres)) {
      if (sys::Status made = Command(statement.c_str()); !made) return Abandon(made);
    }
    // Columns added later come after the tables they extend and before the indexes, which may name
    // them.
    for (const LaterColumn& later : LaterColumns(SqlDialect::Postgres)) {
      const std::string add = "ALTER TABLE " + later.table + " ADD COLUMN IF NOT EXISTS " + later.column + " " + later.type;
      if (sys::Status added = Command(add.c_str()); !added) return Abandon(added);
    }
    for (const std::string& statement : IndexStatements()) {
      if (sys::Status made = Command(statement.c_str()); !made) return Abandon(made);
    }
    return Command("COMMIT");
  }

  sys::Status Begin(bool takeTurn) override {
    // Rows left from before would otherwise be sent as part of this transaction.
    for (std::string& b : buffers_) b.clear();
    if (sys::Status begun = Command("BEGIN"); !begun) return begun;
    if (!takeTurn) return {};
    if (sys::Status turn = Command(IMPORT_TURN); !turn) return Abandon(turn);
    return {};
  }
  sys::Status Commit() override {
    // The buffered rows belong to this transaction and must reach the server before COMMIT. If
    // that fails, the transaction stays open until the caller rolls it back.
    if (sys::Status flushed = Flush(); !flushed) return flushed;
    return Command("COMMIT");
  }
  void Rollback() override {
    // Unsent rows must go as well, or the next Execute would flush them after the transaction they
    // belonged to was undone.
    for (std::string& b : buffers_) b.clear();
    // On a broken connection no command can be sent; the server drops an open transaction itself
    // when its session ends.
    if (PQstatus(connection_) != CONNECTION_OK) return;
    AnswerWait wait(deadline_, PQsocket(connection_));
    PgResult r(PQexec(connection_, "ROLLBACK"));
  }

  sys::Status Execute(std::string_view sql, const std::vector<Value>& params, const RowCallback& onRow) override {
    if (sys::Status flushed = Flush(); !flushed) return flushed;
    const std::string numbered = NumberedPlaceholders(sql);
    // Sized up front and not resized, because values points into these strings: moving a short
    // string moves its characters too.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    std::vector<Oid> types(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const Value& v = params[i];
      // A null parameter keeps a null pointer and type 0, which leaves its type to be inferred
      // from the statement.
      values[i] = nullptr;
      if (const auto* n = std::get_if<int64_t>(&v)) {
        texts[i] = std::to_string(*n);
        types[i] = INT8_OID;
      } else if (const auto* r = std::get_if<double>(&v)) {
        texts[i] = RealText(*r);
        types[i] = FLOAT8_OID;
      } else if (const auto* t = std::get_if<std::string>(&v)) {
        texts[i] = *t;
        types[i] = TEXT_OID;
      } else if (const auto* b = std::get_if<Blob>(&v)) {
        texts[i] = HexBytes(b->bytes);
        types[i] = BYTEA_OID;
      }
      if (!std::holds_alternative<std::monostate>(v)) values[i] = texts[i].c_str();
    }
    PGresult* answer = nullptr;
    {
      AnswerWait wait(deadline_, PQsocket(connection_));
      // The null arrays are lengths and formats: all parameters go as text, for which libpq needs
      // neither. The final 0 asks for results as text, the form ReadValue parses.
      answer = PQexecParams(connection_, numbered.c_str(), static_cast<int>(params.size()), types.data(),
                            values.data(), nullptr, nullptr, 0);
    }
    PgResult result(answer);
    const ExecStatusType status = PQresultStatus(result.Get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return Fail(result.Get());
    if (!onRow) return {};
    const int rows = PQntuples(result.Get());
    const int columns = PQnfields(result.Get());
    // One Row serves the whole result and is overwritten for each row handed to the callback.
    Row row(static_cast<size_t>(columns));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) row[static_cast<size_t>(c)] = ReadValue(result.Get(), r, c);
      // A false answer ends the loop but not the query: the whole result has already arrived, so
      // the connection is ready for the next statement.
      if (!onRow(row)) break;
    }
    return {};
  }

  // The row must point to as many values as BulkColumns names for the table, in that order. A
  // value the server rejects is not reported here until a buffer is sent, which may be many rows
  // later.
  sys::Status Append(BulkTable table, const Value* row) override {
    std::string& buffer = buffers_[static_cast<size_t>(table)];
    const size_t columns = BulkColumns(table).size();
    for (size_t i = 0; i < columns; ++i) {
      if (i > 0) buffer.push_back('\t');
      AppendCopyField(buffer, row[i]);
    }
    buffer.push_back('\n');
    if (buffer.size() < COPY_BUFFER_BYTES) return {};
    return Copy(table);
  }

  sys::Status Flush() override {
    for (size_t t = 0; t < buffers_.size(); ++t) {
      if (sys::Status copied = Copy(static_cast<BulkTable>(t)); !copied) return copied;
    }
    return {};
  }

  const char* Engine() const override { return "postgresql"; }

 private:
  sys::Status Copy(BulkTable table) {
    std::string& buffer = buffers_[static_cast<size_t>(table)];
    // Returning early makes the flush ahead of each Execute cost no trip to the server when
    // nothing is waiting.
    if (buffer.empty()) return {};
    std::string sql = std::string("COPY ") + BulkTableName(table) + " (";
    const auto& columns = BulkColumns(table);
    // Naming the columns in the order Append wrote them makes the load independent of their order
    // in the table, where a column added by ALTER TABLE stands last.
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + std::string(columns[i]);
    sql += ") FROM STDIN";
    AnswerWait wait(deadline_, PQsocket(connection_));
    {
      PgResult start(PQexec(connection_, sql.c_str()));
      // On this return the rows stay in the buffer until Rollback or Begin clears it.
      if (PQresultStatus(start.Get()) != PGRES_COPY_IN) return Fail(start.Get());
    }
    const bool sent = PQputCopyData(connection_, buffer.data(), static_cast<int>(buffer.size())) == 1;
    // Cleared whether or not the rows went out: a failed COPY spoils the transaction, so sending
    // them again within it would be no use.
    buffer.clear();
    // A text instead of null makes the server fail the COPY, so a partial load cannot pass as
    // complete.
    if (PQputCopyEnd(connection_, sent ? nullptr : "the rows could not be sent") != 1) return Fail(nullptr);
    sys::Status copied;
    // libpq takes no new command until PQgetResult has returned null, so the loop goes on after a
    // failure; the test of copied keeps the first reason.
    while (PGresult* r = PQgetResult(connection_)) {
      PgResult result(r);
      if (PQresultStatus(r) != PGRES_COMMAND_OK && copied) copied = Fail(r);
    }
    return copied;
  }

  // Turns a text result into the Value alternative that fits its column type: integers and
  // booleans to int64_t, fractional numbers to double, bytea to Blob, the rest to string.
  static Value ReadValue(PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return std::monostate{};
    const char* text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
      case INT8_OID:
      case INT4_OID:
      case INT2_OID: return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
      case BOOL_OID: return static_cast<int64_t>(text[0] == 't');
      case FLOAT8_OID:
      case FLOAT4_OID:
      // A NUMERIC, such as the sum of a bigint column, becomes a double and loses digits beyond a
      // double's precision.
      case NUMERIC_OID: return std::strtod(text, nullptr);
      case BYTEA_OID: {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        // The explicit length keeps zero bytes inside the blob, and the copy is made before
        // libpq's memory is freed.
        Blob blob{std::string(reinterpret_cast<const char*>(bytes), length)};
        PQfreemem(bytes);
        return blob;
      }
      default: return std::string(text, static_cast<size_t>(PQgetlength(result, row, column)));
    }
  }

  // For fixed statements without parameters. It sends no buffered rows, unlike Execute, so Commit
  // has to flush by itself. A result with rows counts as success because the lock statements are
  // SELECTs.
  sys::Status Command(const char* sql) {
    PGresult* answer = nullptr;
    {
      AnswerWait wait(deadline_, PQsocket(connection_));
      answer = PQexec(connection_, sql);
    }
    PgResult result(answer);
    const ExecStatusType status = PQresultStatus(result.Get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return Fail(result.Get());
    return {};
  }

  // Ends the transaction a failure left open, keeping the failure's reason.
  sys::Status Abandon(sys::Status failure) {
    // After an error PostgreSQL refuses further statements in the transaction until it is rolled
    // back.
    Rollback();
    return failure;
  }

  sys::Failure Fail(PGresult* result) const {
    // Asked first, so that a wait cut off by the deadline is reported as such and not by whatever
    // error libpq was left with.
    if (deadline_.TimedOut()) {
      return sys::Failure("the server did not answer within " + std::to_string(deadline_.Limit().count()) +
                          " s (--timeout)");
    }
    const char* message = result != nullptr ? PQresultErrorMessage(result) : nullptr;
    // The result's own message comes first; the connection's serves when there is no result or its
    // message is empty.
    return sys::Failure(Scrubbed(message != nullptr && *message ? message : PQerrorMessage(connection_), secrets_));
  }

  PGconn* connection_;
  std::vector<std::string> secrets_;
  AnswerDeadline deadline_;
  // Indexed by the number of a BulkTable, so a further table there needs a larger array here.
  std::array<std::string, 3> buffers_;
};

// Every form in which the password of the connection text may come back in a message: as libpq
// read it, and as it was written in the URL's user part (percent-encoded or not).
std::vector<std::string> SecretsOf(const std::string& text, const PQconninfoOption* options) {
  std::vector<std::string> secrets;
  // libpq ends the option list with an entry whose keyword is null.
  for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    if (std::string_view(o->keyword) == "password" && o->val != nullptr) secrets.emplace_back(o->val);
  }
  const size_t authority = text.find("://");
  if (authority != std::string::npos) {
    size_t end = text.find_first_of("/?#", authority + 3);
    if (end == std::string::npos) end = text.size();
    // The last @ before the host ends the user part. A password written p%40q is found here as it
    // stands, while libpq's option above holds p@q.
    const size_t at = text.rfind('@', end);
    const size_t colon = text.find(':', authority + 3);
    // Without a password the first colon, if there is one, is the port's and lies after the @, so
    // nothing is added.
    if (at != std::string::npos && at > authority && colon < at) secrets.push_back(text.substr(colon + 1, at - colon - 1));
  }
  return secrets;
}

}  // namespace

sys::Result<std::unique_ptr<SurveyDb>> OpenPostgresDb(const DbTarget& target, const DbOptions& options) {
  char* parseError = nullptr;
  // The option list must live until the connection is made, because keywords and values point into
  // it.
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> parsed(PQconninfoParse(target.text.c_str(), &parseError),
                                                                        PQconninfoFree);
  PQfreemem(parseError);  // it may quote the text, password and all
  if (!parsed) return sys::Failure(target.shown + ": not a connection that libpq can read");
  // Exactly what libpq read, with a limit on the connection's start unless the text sets its own.
  std::vector<const char*> keywords, values;
  bool hasConnectTimeout = false;
  for (const PQconninfoOption* o = parsed.get(); o->keyword != nullptr; ++o) {
    // Options the text leaves out are not passed on, so libpq still applies its own defaults to
    // them.
    if (o->val == nullptr) continue;
    hasConnectTimeout = hasConnectTimeout || std::string_view(o->keyword) == "connect_timeout";
    keywords.push_back(o->keyword);
    values.push_back(o->val);
  }
  // A named string, because values keeps a pointer to its characters until the connect call.
  const std::string connectTimeout = std::to_string(options.timeoutSeconds);
  if (!hasConnectTimeout) {
    keywords.push_back("connect_timeout");
    values.push_back(connectTimeout.c_str());
  }
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  const std::vector<std::string> secrets = SecretsOf(target.text, parsed.get());
  PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 0);
  if (connection == nullptr || PQstatus(connection) != CONNECTION_OK) {
    std::string why = Scrubbed(connection ? PQerrorMessage(connection) : "out of memory", secrets);
    // The reason is copied before this, since its text belongs to the connection. PQfinish also
    // accepts the null of a failed allocation.
    PQfinish(connection);
    if (why.find("timeout expired") != std::string::npos) {
      why = "the server did not answer within " + connectTimeout + " s (--timeout)";
    }
    return sys::Failure(target.shown + ": cannot connect: " + why);
  }
  if (PQsetClientEncoding(connection, "UTF8") != 0) {
    PQfinish(connection);
    return sys::Failure(target.shown + ": the server does not take UTF-8 text");
  }
  // From here the object owns the connection, and an early return closes it.
  auto survey = std::make_unique<PostgresDb>(connection, secrets, std::chrono::seconds(options.timeoutSeconds));
  // A reader needs nothing created; a role that may only SELECT reads as well as any.
  if (options.access == DbAccess::Import) {
    if (sys::Status made = survey->CreateSchema(); !made) return sys::Failure(target.shown + ": " + made.Reason());
  }
  return std::unique_ptr<SurveyDb>(std::move(survey));
}

}  // namespace kq3db
