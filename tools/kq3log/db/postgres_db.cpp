// The survey database on a PostgreSQL server. Statements go with their values as parameters of
// PQexecParams; the bulk tables are loaded with COPY ... FROM STDIN, a buffer of rows at a time, so
// memory stays bounded while a long walk streams in.
#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kq3log/db/schema.h"
#include "kq3log/db/survey_db.h"

namespace kq3db {

namespace {

constexpr size_t COPY_BUFFER_BYTES = 4u << 20;
constexpr char HEX_DIGITS[] = "0123456789abcdef";

// The type of a parameter, so that the server never has to guess one.
constexpr Oid INT8_OID = 20;
constexpr Oid TEXT_OID = 25;
constexpr Oid FLOAT8_OID = 701;
constexpr Oid BYTEA_OID = 17;
constexpr Oid BOOL_OID = 16;
constexpr Oid INT2_OID = 21;
constexpr Oid INT4_OID = 23;
constexpr Oid FLOAT4_OID = 700;
constexpr Oid NUMERIC_OID = 1700;

// Every way a password can appear in a connection URL: in the user part and as a parameter, both as
// written and percent-decoded.
std::vector<std::string> PasswordsIn(const std::string& url) {
  std::vector<std::string> found;
  const size_t authority = url.find("://");
  if (authority != std::string::npos) {
    size_t end = url.find_first_of("/?#", authority + 3);
    if (end == std::string::npos) end = url.size();
    const size_t at = url.rfind('@', end);
    const size_t colon = url.find(':', authority + 3);
    if (at != std::string::npos && at > authority && colon != std::string::npos && colon < at) {
      found.push_back(url.substr(colon + 1, at - colon - 1));
    }
  }
  for (size_t at = url.find("password="); at != std::string::npos; at = url.find("password=", at + 1)) {
    const size_t begin = at + 9;
    found.push_back(url.substr(begin, url.find('&', begin) - begin));
  }
  const size_t written = found.size();
  for (size_t i = 0; i < written; ++i) {
    std::string decoded;
    const std::string& s = found[i];
    for (size_t k = 0; k < s.size(); ++k) {
      if (s[k] == '%' && k + 2 < s.size()) {
        decoded.push_back(static_cast<char>(std::strtol(s.substr(k + 1, 2).c_str(), nullptr, 16)));
        k += 2;
      } else {
        decoded.push_back(s[k]);
      }
    }
    found.push_back(decoded);
  }
  return found;
}

// The first line of a libpq message, with any password in it hidden.
std::string Scrubbed(const char* message, const std::vector<std::string>& passwords) {
  std::string text = message != nullptr ? message : "";
  text = text.substr(0, text.find('\n'));
  for (const std::string& p : passwords) {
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
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, error == std::errc() ? static_cast<size_t>(end - text) : 0);
}

std::string RealText(double value) {
  std::string text;
  AppendReal(text, value);
  return text;
}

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
    out += "\\N";
  } else if (const auto* i = std::get_if<int64_t>(&value)) {
    char text[24];
    const auto [end, error] = std::to_chars(text, text + sizeof text, *i);
    out.append(text, error == std::errc() ? static_cast<size_t>(end - text) : 0);
  } else if (const auto* r = std::get_if<double>(&value)) {
    AppendReal(out, *r);
  } else if (const auto* t = std::get_if<std::string>(&value)) {
    for (char c : *t) {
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

class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* Get() const { return result_; }

 private:
  PGresult* result_;
};

void IgnoreNotice(void*, const char*) {}

class PostgresDb : public SurveyDb {
 public:
  PostgresDb(PGconn* connection, std::vector<std::string> passwords)
      : connection_(connection), passwords_(std::move(passwords)) {
    PQsetNoticeProcessor(connection_, IgnoreNotice, nullptr);
  }
  ~PostgresDb() override { PQfinish(connection_); }

  bool CreateSchema() override {
    // Two first imports at once would both try to create the tables; the lock lets one do it.
    if (!Command("BEGIN") || !Command("SELECT pg_advisory_xact_lock(7100371)")) return false;
    for (const std::string& statement : SchemaStatements(SqlDialect::Postgres)) {
      if (!Command(statement.c_str())) {
        Rollback();
        return false;
      }
    }
    return Command("COMMIT");
  }

  bool Begin() override {
    for (std::string& b : buffers_) b.clear();
    return Command("BEGIN");
  }
  bool Commit() override { return Flush() && Command("COMMIT"); }
  void Rollback() override {
    for (std::string& b : buffers_) b.clear();
    Result r(PQexec(connection_, "ROLLBACK"));
  }

  bool Execute(std::string_view sql, const std::vector<Value>& params, const RowCallback& onRow) override {
    if (!Flush()) return false;
    const std::string numbered = NumberedPlaceholders(sql);
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    std::vector<Oid> types(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const Value& v = params[i];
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
    Result result(PQexecParams(connection_, numbered.c_str(), static_cast<int>(params.size()), types.data(),
                               values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(result.Get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return Fail(result.Get());
    if (!onRow) return true;
    const int rows = PQntuples(result.Get());
    const int columns = PQnfields(result.Get());
    Row row(static_cast<size_t>(columns));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) row[static_cast<size_t>(c)] = ReadValue(result.Get(), r, c);
      if (!onRow(row)) break;
    }
    return true;
  }

  bool Append(BulkTable table, const Value* row) override {
    std::string& buffer = buffers_[static_cast<size_t>(table)];
    const size_t columns = BulkColumns(table).size();
    for (size_t i = 0; i < columns; ++i) {
      if (i > 0) buffer.push_back('\t');
      AppendCopyField(buffer, row[i]);
    }
    buffer.push_back('\n');
    return buffer.size() < COPY_BUFFER_BYTES || Copy(table);
  }

  bool Flush() override {
    for (size_t t = 0; t < buffers_.size(); ++t) {
      if (!Copy(static_cast<BulkTable>(t))) return false;
    }
    return true;
  }

  const char* Engine() const override { return "postgresql"; }

 private:
  bool Copy(BulkTable table) {
    std::string& buffer = buffers_[static_cast<size_t>(table)];
    if (buffer.empty()) return true;
    std::string sql = std::string("COPY ") + BulkTableName(table) + " (";
    const auto& columns = BulkColumns(table);
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + std::string(columns[i]);
    sql += ") FROM STDIN";
    {
      Result start(PQexec(connection_, sql.c_str()));
      if (PQresultStatus(start.Get()) != PGRES_COPY_IN) return Fail(start.Get());
    }
    const bool sent = PQputCopyData(connection_, buffer.data(), static_cast<int>(buffer.size())) == 1;
    buffer.clear();
    if (PQputCopyEnd(connection_, sent ? nullptr : "the rows could not be sent") != 1) return FailConnection();
    bool ok = true;
    while (PGresult* r = PQgetResult(connection_)) {
      Result result(r);
      if (PQresultStatus(r) != PGRES_COMMAND_OK && ok) ok = Fail(r);
    }
    return ok;
  }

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
      case NUMERIC_OID: return std::strtod(text, nullptr);
      case BYTEA_OID: {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        Blob blob{std::string(reinterpret_cast<const char*>(bytes), length)};
        PQfreemem(bytes);
        return blob;
      }
      default: return std::string(text, static_cast<size_t>(PQgetlength(result, row, column)));
    }
  }

  bool Command(const char* sql) {
    Result result(PQexec(connection_, sql));
    const ExecStatusType status = PQresultStatus(result.Get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || Fail(result.Get());
  }

  bool Fail(PGresult* result) {
    const char* message = result != nullptr ? PQresultErrorMessage(result) : nullptr;
    error_ = Scrubbed(message != nullptr && *message ? message : PQerrorMessage(connection_), passwords_);
    return false;
  }

  bool FailConnection() {
    error_ = Scrubbed(PQerrorMessage(connection_), passwords_);
    return false;
  }

  PGconn* connection_;
  std::vector<std::string> passwords_;
  std::array<std::string, 3> buffers_;
};

}  // namespace

std::unique_ptr<SurveyDb> OpenPostgresDb(const std::string& url, std::string& error) {
  const std::vector<std::string> passwords = PasswordsIn(url);
  const std::string shown = RedactedTarget(url);
  // libpq reads a URL it cannot parse as an error of its own; that text may quote the URL.
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &parseError);
  if (options == nullptr) {
    error = shown + ": not a usable PostgreSQL URL";
    PQfreemem(parseError);
    return nullptr;
  }
  PQconninfoFree(options);
  PGconn* connection = PQconnectdb(url.c_str());
  if (connection == nullptr || PQstatus(connection) != CONNECTION_OK) {
    error = shown + ": cannot connect: " + Scrubbed(connection ? PQerrorMessage(connection) : "out of memory", passwords);
    PQfinish(connection);
    return nullptr;
  }
  if (PQsetClientEncoding(connection, "UTF8") != 0) {
    error = shown + ": the server does not take UTF-8 text";
    PQfinish(connection);
    return nullptr;
  }
  auto survey = std::make_unique<PostgresDb>(connection, passwords);
  if (!survey->CreateSchema()) {
    error = shown + ": " + survey->Error();
    return nullptr;
  }
  return survey;
}

}  // namespace kq3db
