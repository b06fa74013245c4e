#include "kq3log/db/survey_db.h"

namespace kq3db {

namespace {

constexpr std::string_view POSTGRES_SCHEMES[] = {"postgresql://", "postgres://"};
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
      end = at + KEY.size() + sizeof HIDDEN - 1;
    }
    at = end + 1;
  }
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
  static const std::vector<const char*> OBSERVATIONS = {"walk_id", "time",     "address",  "level",
                                                        "channel", "latitude", "longitude"};
  static const std::vector<const char*> SWEEPS = {"walk_id", "time", "peak_mhz", "peak_dbm", "samples"};
  switch (table) {
    case BulkTable::Fixes: return FIXES;
    case BulkTable::Observations: return OBSERVATIONS;
    case BulkTable::BandSweeps: return SWEEPS;
  }
  return FIXES;
}

bool IsPostgresUrl(std::string_view target) {
  for (std::string_view scheme : POSTGRES_SCHEMES) {
    if (target.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

std::string RedactedTarget(std::string_view target) {
  std::string url(target);
  if (!IsPostgresUrl(target)) return url;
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

std::unique_ptr<SurveyDb> OpenSurveyDb(const std::string& target, std::string& error, bool create) {
  if (target.empty()) {
    error = "no database given (--db survey.sqlite or --db postgresql://...)";
    return nullptr;
  }
  return IsPostgresUrl(target) ? OpenPostgresDb(target, error) : OpenSqliteDb(target, create, error);
}

}  // namespace kq3db
