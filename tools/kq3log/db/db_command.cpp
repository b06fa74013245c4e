#include "kq3log/db/db_command.h"

#include <cinttypes>
#include <filesystem>
#include <optional>
#include <set>

#include "air/channel_plan.h"
#include "kq3log/db/content_hash.h"
#include "kq3log/db/coverage_map.h"
#include "kq3log/db/result_table.h"
#include "kq3log/db/survey_db.h"
#include "kq3log/db/survey_queries.h"
#include "kq3log/db/walk_import.h"
#include "kq3log/log_walk.h"
#include "model/mac_list_file.h"

namespace kq3db {

const char DB_USAGE[] =
    "  or:  kq3log db import LOG.KQ3... --db survey.sqlite|postgresql://...\n"
    "  or:  kq3log db query aps|walks --db DB [--format text|csv|json]\n"
    "  or:  kq3log db query rogues --auth auth.lst --db DB [--format text|csv|json]\n"
    "  or:  kq3log db map --db DB (--address MAC|--ssid SSID|--channel N) --output FILE.png|FILE.geojson [--cell METRES]\n"
    "  or:  kq3log db map --db DB [--address MAC|--ssid SSID|--channel N] --output FILE.kml\n";

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

struct DbLine {
  std::string action;
  std::vector<std::string> words;  // logs to import, or the question
  std::string db;
  std::string auth;
  std::string output;
  OutputFormat format = OutputFormat::Text;
  MapSelection selection;
  double cellMetres = 0;
};

int Usage(std::FILE* diagnostics, const std::string& what) {
  std::fprintf(diagnostics, "kq3log: db: %s (try --help)\n", what.c_str());
  return EXIT_USAGE;
}

// "02:a0:b1:c2:d3:e4" or "02A0B1C2D3E4" as the instrument's MAC text; empty when it is neither.
std::string MacTextOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == ':' || c == '-') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
    digits.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return digits.size() == 12 ? digits : "";
}

// The command line after "db"; an error text when it is wrong.
std::string ParseDbLine(const std::vector<std::string>& args, DbLine& line) {
  if (args.empty()) return "needs import, query or map";
  line.action = args[0];
  if (line.action != "import" && line.action != "query" && line.action != "map") {
    return "unknown action \"" + line.action + "\"";
  }
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--db" || a == "--auth" || a == "--format" || a == "--output" || a == "--address" ||
                            a == "--ssid" || a == "--channel" || a == "--cell";
    if (takesValue && i + 1 >= args.size()) return a + " needs a value";
    if (a == "--db") {
      line.db = args[++i];
    } else if (a == "--auth") {
      line.auth = args[++i];
    } else if (a == "--format") {
      if (!ParseOutputFormat(args[++i], line.format)) return "--format takes text, csv or json";
    } else if (a == "--output") {
      line.output = args[++i];
    } else if (a == "--address" || a == "--ssid" || a == "--channel") {
      if (line.selection.kind != MapSelection::Kind::All) return "name one of --address, --ssid or --channel";
      const std::string value = args[++i];
      if (a == "--address") {
        line.selection = {MapSelection::Kind::Address, MacTextOf(value), 0};
        if (line.selection.text.empty()) return "--address takes a MAC address such as 02:A0:B1:C2:D3:E4";
      } else if (a == "--ssid") {
        line.selection = {MapSelection::Kind::Ssid, value, 0};
      } else {
        char* end = nullptr;
        const long channel = std::strtol(value.c_str(), &end, 10);
        if (end == value.c_str() || *end != '\0' || channel < air::FIRST_CHANNEL || channel > air::LAST_CHANNEL) return "--channel takes 1 to 14";
        line.selection = {MapSelection::Kind::Channel, "", static_cast<int>(channel)};
      }
    } else if (a == "--cell") {
      char* end = nullptr;
      line.cellMetres = std::strtod(args[++i].c_str(), &end);
      if (*end != '\0' || !(line.cellMetres >= 0.5 && line.cellMetres <= 10000)) return "--cell takes 0.5 to 10000 metres";
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option \"" + a + "\"";
    } else {
      line.words.push_back(a);
    }
  }
  if (line.db.empty()) return line.action + " needs --db survey.sqlite or --db postgresql://...";
  if (line.action == "import" && line.words.empty()) return "import needs one or more logs";
  if (line.action == "query") {
    if (line.words.size() != 1) return "query needs one of aps, walks, rogues";
    const std::string& q = line.words[0];
    if (q != "aps" && q != "walks" && q != "rogues") return "unknown question \"" + q + "\" (aps, walks, rogues)";
    if (q == "rogues" && line.auth.empty()) return "query rogues needs --auth auth.lst";
  }
  if (line.action == "map") {
    if (!line.words.empty()) return "map takes no file but --output";
    if (line.output.empty()) return "map needs --output FILE.png, FILE.geojson or FILE.kml";
    const MapForm form = MapFormOf(line.output);
    if (form == MapForm::Unknown) return "map writes FILE.png, FILE.geojson or FILE.kml";
    if (form != MapForm::Kml && line.selection.kind == MapSelection::Kind::All) {
      return "a heat map needs --address, --ssid or --channel";
    }
  }
  return "";
}

int RunImport(SurveyDb& db, const DbLine& line, std::FILE* out, std::FILE* diagnostics, bool progress) {
  // Every log must be readable before the first is imported, so a typing error imports nothing.
  std::vector<std::string> hashes;
  for (const std::string& log : line.words) {
    std::string error;
    const auto hash = FileSha256(log, error);
    if (!hash) {
      std::fprintf(diagnostics, "kq3log: %s\n", error.c_str());
      return EXIT_USAGE;
    }
    hashes.push_back(*hash);
  }
  kq3log::WalkSettings settings;
  settings.diagnostics = diagnostics;
  settings.progress = progress;
  int code = 0;
  for (size_t i = 0; i < line.words.size(); ++i) {
    const std::string& log = line.words[i];
    const ImportResult result = ImportLog(db, log, hashes[i], settings);
    const std::string key = hashes[i].substr(0, 16);
    switch (result.status) {
      case ImportStatus::AlreadyThere:
        std::fprintf(out, "%s: already imported as walk %s\n", log.c_str(), key.c_str());
        break;
      case ImportStatus::DatabaseFailed:
        std::fprintf(diagnostics, "kq3log: %s: %s\n", log.c_str(), result.error.c_str());
        return EXIT_FAILED;
      case ImportStatus::NothingRead:
        kq3log::ReportOutcome(log, result.outcome, diagnostics);
        code = EXIT_FAILED;
        break;
      case ImportStatus::Imported: {
        kq3log::ReportOutcome(log, result.outcome, diagnostics);
        const ImportCounts& c = result.counts;
        std::fprintf(out,
                     "%s: walk %s: %" PRIu64 " observations, %" PRIu64 " GPS reports, %" PRIu64
                     " band sweeps, %" PRIu64 " access points\n",
                     log.c_str(), key.c_str(), c.observations, c.fixes, c.bandSweeps, c.accessPoints);
        break;
      }
    }
  }
  return code;
}

// The analyzer's own list file; a folder or a file that cannot be opened is no list.
bool ReadAuthorizedList(const std::string& path, std::set<std::string>& authorized, std::FILE* diagnostics) {
  std::error_code error;
  const auto entries = std::filesystem::is_directory(path, error) ? std::nullopt : model::ReadListFile(path);
  if (!entries) {
    std::fprintf(diagnostics, "kq3log: %s: cannot read the authorized list\n", path.c_str());
    return false;
  }
  authorized = std::set<std::string>(entries->begin(), entries->end());
  return true;
}

int RunQuery(SurveyDb& db, const DbLine& line, const std::set<std::string>& authorized, std::FILE* out,
             std::FILE* diagnostics) {
  ResultTable table;
  bool ok = false;
  const std::string& question = line.words[0];
  if (question == "aps") {
    ok = QueryAccessPoints(db, table);
  } else if (question == "walks") {
    ok = QueryWalks(db, table);
  } else {
    ok = QueryRogues(db, authorized, table);
  }
  if (!ok) {
    std::fprintf(diagnostics, "kq3log: %s\n", db.Error().c_str());
    return EXIT_FAILED;
  }
  WriteTable(table, line.format, out);
  return 0;
}

int RunMap(SurveyDb& db, const DbLine& line, std::FILE* out, std::FILE* diagnostics) {
  MapSettings settings;
  settings.selection = line.selection;
  settings.cellMetres = line.cellMetres;
  std::string summary;
  const std::string error = WriteMap(db, settings, line.output, summary);
  if (!error.empty()) {
    std::fprintf(diagnostics, "kq3log: %s\n", error.c_str());
    return EXIT_FAILED;
  }
  std::fprintf(out, "%s: %s\n", line.output.c_str(), summary.c_str());
  return 0;
}

}  // namespace

int RunDb(const std::vector<std::string>& args, std::FILE* out, std::FILE* diagnostics, bool progress) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(DB_USAGE, out);
      return 0;
    }
  }
  DbLine line;
  if (const std::string error = ParseDbLine(args, line); !error.empty()) return Usage(diagnostics, error);
  // The list is read before the database is touched: one mistake, one line.
  std::set<std::string> authorized;
  if (line.action == "query" && !line.auth.empty() && !ReadAuthorizedList(line.auth, authorized, diagnostics)) {
    return EXIT_USAGE;
  }
  std::string error;
  const std::unique_ptr<SurveyDb> db = OpenSurveyDb(line.db, error, line.action == "import");
  if (!db) {
    std::fprintf(diagnostics, "kq3log: %s\n", error.c_str());
    return EXIT_USAGE;
  }
  if (line.action == "import") return RunImport(*db, line, out, diagnostics, progress);
  if (line.action == "query") return RunQuery(*db, line, authorized, out, diagnostics);
  return RunMap(*db, line, out, diagnostics);
}

}  // namespace kq3db
