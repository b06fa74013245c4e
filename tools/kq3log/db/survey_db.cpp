#include "kq3log/db/survey_db.h"

#include <libpq-fe.h>

#include <cctype>
#include <memory>

namespace kq3db {

namespace {

constexpr std::string_view POSTGRES_SCHEMES[] = {"postgresql://", "postgres://"};

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != start[i]) return false;
  }
  return true;
}

// "keyword=" at the start, as a libpq connection string begins; a file name rarely does, and one
// that does can be given as ./name.
bool LooksLikeConnectionString(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  const size_t word = at;
  while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) ++at;
  if (at == word) return false;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at < text.size() && text[at] == '=';
}

constexpr char HIDDEN[] = "****";

// Replaces the value of every "password=" parameter after the '?'.
void RedactQuery(std::string& url) {
  const size_t query = url.find('?');
  if (query == std::string::npos) return;
  size_t at = query + 1;
  while (at < url.size()) {
    size_t end = url.find('&', at);
    if (end == std::string::npos) end = url.size();
    constexpr std::string_view KEY = "password=";
    if (url.compare(at, KEY.size(), KEY) == 0) {
      url.replace(at + KEY.size(), end - at - KEY.size(), HIDDEN);
      // The value now has the mask's length, so its end is worked out afresh; sizeof HIDDEN counts
      // the closing zero, hence 5 - 1 = 4 characters.
      end = at + KEY.size() + sizeof HIDDEN - 1;
    }
    at = end + 1;
  }
}

// The URL as the user wrote it, but with "****" for the password in its user part (everything from
// the first ':' to the last '@' before the host) and for every password= parameter.
std::string RedactedUrl(std::string url) {
  const size_t authority = url.find("://") + 3;
  size_t authorityEnd = url.find_first_of("/?#", authority);
  if (authorityEnd == std::string::npos) authorityEnd = url.size();
  const size_t at = url.rfind('@', authorityEnd);
  if (at != std::string::npos && at >= authority) {
    const size_t colon = url.find(':', authority);
    if (colon != std::string::npos && colon < at) url.replace(colon + 1, at - colon - 1, HIDDEN);
  }
  RedactQuery(url);
  return url;
}

using Options = std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)>;

// What libpq reads from the text; null when it reads nothing. libpq's own message about a text it
// cannot read may quote the text, password and all, so it is dropped.
Options ParsedByLibpq(const std::string& text) {
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(text.c_str(), &message);
  PQfreemem(message);
  return Options(options, PQconninfoFree);
}

std::string OptionValue(const PQconninfoOption* options, std::string_view keyword) {
  for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    if (keyword == o->keyword && o->val != nullptr) return o->val;
  }
  return "";
}

// postgresql://user@host:port/database, from what libpq read of a connection string: never the
// password, nor any other parameter that could hold one.
std::string Shown(const PQconninfoOption* options) {
  std::string shown = "postgresql://";
  const std::string user = OptionValue(options, "user");
  if (!user.empty()) shown += user + "@";
  std::string host = OptionValue(options, "host");
  if (host.empty()) host = OptionValue(options, "hostaddr");
  shown += host;
  const std::string port = OptionValue(options, "port");
  if (!port.empty()) shown += ":" + port;
  return shown + "/" + OptionValue(options, "dbname");
}

}  // namespace

const char* BulkTableName(BulkTable table) {
  switch (table) {
    case BulkTable::Fixes: return "fixes";
    case BulkTable::Observations: return "observations";
    case BulkTable::BandSweeps: return "band_sweeps";
  }
  return "";
}

const std::vector<const char*>& BulkColumns(BulkTable table) {
  static const std::vector<const char*> FIXES = {"walk_id", "time", "gps_time", "status", "latitude", "longitude",
                                                 "height"};
  static const std::vector<const char*> OBSERVATIONS = {"walk_id",  "time",      "address", "level", "channel",
                                                        "latitude", "longitude", "tuned"};
  static const std::vector<const char*> SWEEPS = {"walk_id", "time", "peak_mhz", "peak_dbm", "samples"};
  switch (table) {
    case BulkTable::Fixes: return FIXES;
    case BulkTable::Observations: return OBSERVATIONS;
    case BulkTable::BandSweeps: return SWEEPS;
  }
  return FIXES;
}

sys::Result<DbTarget> ParseDbTarget(const std::string& text) {
  if (text.empty()) return sys::Failure("no database given (--db survey.sqlite or --db postgresql://...)");
  for (std::string_view scheme : POSTGRES_SCHEMES) {
    if (!StartsWithIgnoringCase(text, scheme)) continue;
    // libpq knows its schemes in lower case only.
    std::string url = std::string(scheme) + text.substr(scheme.size());
    const std::string shown = RedactedUrl(url);
    size_t authorityEnd = url.find_first_of("/?#", scheme.size());
    if (authorityEnd == std::string::npos) authorityEnd = url.size();
    const size_t firstAt = url.find('@', scheme.size());
    // libpq ends the password at the first '@'; the rest would be taken for the host and shown.
    if (firstAt < authorityEnd && url.find('@', firstAt + 1) < authorityEnd) {
      return sys::Failure(shown + ": more than one '@' before the host: write an '@' in a user name or password as %40");
    }
    if (!ParsedByLibpq(url)) return sys::Failure(shown + ": not a PostgreSQL URL that libpq can read");
    return DbTarget{DbTarget::Engine::Postgres, url, shown};
  }
  if (const Options options = ParsedByLibpq(text)) {
    return DbTarget{DbTarget::Engine::Postgres, text, Shown(options.get())};
  }
  if (LooksLikeConnectionString(text)) {
    return sys::Failure("not a PostgreSQL connection string that libpq can read (host=... dbname=...); "
                        "an SQLite file of such a name can be given as ./NAME");
  }
  return DbTarget{DbTarget::Engine::Sqlite, text, text};
}

sys::Result<std::unique_ptr<SurveyDb>> OpenSurveyDb(const std::string& target, const DbOptions& options) {
  auto parsed = ParseDbTarget(target);
  if (!parsed) return sys::Failure(parsed.Reason());
  if (parsed->engine == DbTarget::Engine::Postgres) return OpenPostgresDb(*parsed, options);
  return OpenSqliteDb(parsed->text, options);
}

}  // namespace kq3db
