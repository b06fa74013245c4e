/*
 * Turns the words after "db" into one import, query, map or locate run and its exit code. RunDb
 * parses them into a DbLine, reads the authorized list if a query names one, opens the database
 * and hands both to the runner for that action. A followed import branches off earlier, because it
 * opens and reopens its own connection. The runners rely on checks the parser has already made,
 * such as the number of words, and do not repeat them. Results go to `out` and problems to
 * `diagnostics`, so piped output stays free of messages.
 */
#include "kq3log/db/db_command.h"

#include <chrono>
#include <cinttypes>
#include <thread>
#include <filesystem>
#include <optional>
#include <set>

#include "air/channel_plan.h"
#include "kq3log/db/ap_positions.h"
#include "kq3log/db/coverage_map.h"
#include "kq3log/db/log_pieces.h"
#include "kq3log/db/result_table.h"
#include "kq3log/db/survey_db.h"
#include "kq3log/db/survey_queries.h"
#include "kq3log/db/walk_import.h"
#include "kq3log/log_walk.h"
#include "kq3log/output_file.h"
#include "model/mac_list_file.h"

namespace kq3db {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to this file.
const char DB_USAGE[] =
    "  or:  kq3log db import LOG.KQ3... --db survey.sqlite|postgresql://... [--unit NAME] [--timeout SECONDS]\n"
    "  or:  kq3log db import --follow LOG.KQ3 --db postgresql://... [--unit NAME]   (as the analyzer logs)\n"
    "  or:  kq3log db query aps|walks --db DB [FILTER] [--format text|csv|json]\n"
    "  or:  kq3log db query rogues --auth auth.lst --db DB [FILTER] [--format text|csv|json]\n"
    "  or:  kq3log db map --db DB (--address MAC|--ssid SSID|--channel N) [FILTER] --output FILE.png|FILE.geojson|-\n"
    "                     [--format png|geojson] [--cell METRES] [--locate]\n"
    "  or:  kq3log db map --db DB [--address MAC|--ssid SSID|--channel N] [FILTER] --output FILE.kml\n"
    "  or:  kq3log db locate --db DB [FILTER] [--format text|csv|json]   (where each access point stands)\n"
    "  FILTER: [--walk KEY]... [--unit NAME] [--since TIME] [--until TIME] [--bbox SOUTH,WEST,NORTH,EAST]\n"
    "          [--address MAC|--ssid SSID|--channel N]; TIME: 2026-06-15[T09:30[:00]][Z], UTC\n";

namespace {

// One code per kind of failure: the data gave nothing (1), or the command could not work at all
// (2): a wrong command line, an input that cannot be read, a database that cannot be opened,
// reached or written (full disk, server gone, no answer in time).
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_DATABASE = 2;
// 24 * 3600 is 86400, a number the --timeout message spells out as text, so the two must change
// together.
constexpr int SLOWEST_TIMEOUT_SECONDS = 24 * 3600;

// The parsed command line, shared by all actions. ParseDbLine fills it once and the runners only
// read it; a default here is what a runner sees when the option was not given.
struct DbLine {
  std::string action;
  std::vector<std::string> words;  // logs to import, or the question
  std::string db;
  std::string auth;
  std::string output;
  // --format lands here for query and locate, but in mapForm for a map, so the action has to be
  // known before options are read.
  OutputFormat format = OutputFormat::Text;
  MapForm mapForm = MapForm::Unknown;
  SurveyFilter filter;
  // Stays 0 without --cell, which leaves the cell size to be chosen from the walked area; the
  // parser refuses an explicit 0.
  double cellMetres = 0;
  int timeoutSeconds = 30;
  std::string unit;  // imports: the unit of logs that do not name theirs
  bool follow = false;
  bool locate = false;  // map: where each access point stands
};

// Returns the exit code as well as printing, so a caller can report and leave in one statement.
int Usage(std::FILE* diagnostics, const std::string& what) {
  std::fprintf(diagnostics, "kq3log: db: %s (try --help)\n", what.c_str());
  return EXIT_USAGE;
}

// "02:a0:b1:c2:d3:e4" or "02A0B1C2D3E4" as the instrument's MAC text; empty when it is neither.
std::string MacTextOf(const std::string& text) {
  // Separators are dropped wherever they stand, so "02a0-b1c2:d3e4" gives "02A0B1C2D3E4" just as
  // the fully separated form does.
  std::string digits;
  for (char c : text) {
    if (c == ':' || c == '-') continue;
    // The cast matters: a plain char may be negative for bytes above 127, and passing that to
    // isxdigit is undefined.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
    digits.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return digits.size() == 12 ? digits : "";
}

// The command line after "db", or what is wrong with it.
sys::Result<DbLine> ParseDbLine(const std::vector<std::string>& args) {
  DbLine line;
  if (args.empty()) return sys::Failure("needs import, query, map or locate");
  // The action must come first; options such as --format are read differently depending on it.
  line.action = args[0];
  if (line.action != "import" && line.action != "query" && line.action != "map" && line.action != "locate") {
    return sys::Failure("unknown action \"" + line.action + "\"");
  }
  // The index is advanced inside the branches too: each option with a value consumes it with ++i,
  // so the loop step then lands on the next option.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Every option whose branch reads args[++i] has to be listed here. The check below is what
    // keeps that read inside the vector when the option is the last word.
    const bool takesValue = a == "--db" || a == "--auth" || a == "--format" || a == "--output" || a == "--address" ||
                            a == "--ssid" || a == "--channel" || a == "--cell" || a == "--timeout" ||
                            a == "--unit" || a == "--walk" || a == "--since" || a == "--until" || a == "--bbox";
    if (takesValue && i + 1 >= args.size()) return sys::Failure(a + " needs a value");
    if (a == "--db") {
      line.db = args[++i];
    } else if (a == "--auth") {
      line.auth = args[++i];
    } else if (a == "--format" && line.action == "map") {
      const std::string form = args[++i];
      line.mapForm = form == "png" ? MapForm::Png : form == "geojson" ? MapForm::GeoJson : form == "kml" ? MapForm::Kml
                                                                                                        : MapForm::Unknown;
      if (line.mapForm == MapForm::Unknown) return sys::Failure("--format of a map takes png, geojson or kml");
    } else if (a == "--format") {
      if (!ParseOutputFormat(args[++i], line.format)) return sys::Failure("--format takes text, csv or json");
    } else if (a == "--walk") {
      const std::string key = args[++i];
      // Lower-case digits only, so "3FA9" is refused. 64 is the length of a full SHA-256 in
      // hexadecimal; anything from one digit up to that is accepted.
      if (key.empty() || key.size() > 64 || key.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return sys::Failure("--walk takes a walk's key (its first hexadecimal digits, as `db query walks` shows them)");
      }
      line.filter.walks.push_back(key);
    } else if (a == "--since" || a == "--until") {
      auto time = ParseUtcTime(args[++i]);
      if (!time) return sys::Failure(a + ": " + time.Reason());
      (a == "--since" ? line.filter.since : line.filter.until) = *time;
    } else if (a == "--bbox") {
      auto box = ParseBox(args[++i]);
      if (!box) return sys::Failure(box.Reason());
      line.filter.box = *box;
    } else if (a == "--output") {
      line.output = args[++i];
    } else if (a == "--address" || a == "--ssid" || a == "--channel") {
      // The kind is still All until one of these options has been seen, so a second one fails,
      // even the same option given twice.
      if (line.filter.selection.kind != MapSelection::Kind::All) return sys::Failure("name one of --address, --ssid or --channel");
      const std::string value = args[++i];
      if (a == "--address") {
        line.filter.selection = {MapSelection::Kind::Address, MacTextOf(value), 0};
        // MacTextOf answers a malformed address with empty text, which must not get through as a
        // selection.
        if (line.filter.selection.text.empty()) return sys::Failure("--address takes a MAC address such as 02:A0:B1:C2:D3:E4");
      } else if (a == "--ssid") {
        line.filter.selection = {MapSelection::Kind::Ssid, value, 0};
      } else {
        char* end = nullptr;
        const long channel = std::strtol(value.c_str(), &end, 10);
        // `end == value.c_str()` catches text without a number, `*end` catches a tail as in "6a".
        // The range is tested on the long, before the cast to int could cut it.
        if (end == value.c_str() || *end != '\0' || channel < air::FIRST_CHANNEL || channel > air::LAST_CHANNEL) {
          return sys::Failure("--channel takes 1 to 14");
        }
        line.filter.selection = {MapSelection::Kind::Channel, "", static_cast<int>(channel)};
      }
    } else if (a == "--cell") {
      char* end = nullptr;
      line.cellMetres = std::strtod(args[++i].c_str(), &end);
      // Written as a negated range so that "nan", which strtod accepts, fails too: every
      // comparison with it is false. An empty value converts to 0 and falls below 0.5.
      if (*end != '\0' || !(line.cellMetres >= 0.5 && line.cellMetres <= 10000)) return sys::Failure("--cell takes 0.5 to 10000 metres");
    } else if (a == "--unit") {
      line.unit = args[++i];
      if (line.unit.empty()) return sys::Failure("--unit takes a name");
      // The one option serves two purposes: a name for imported logs and a filter for the other
      // actions.
      line.filter.unit = line.unit;
    } else if (a == "--timeout") {
      char* end = nullptr;
      const long seconds = std::strtol(args[++i].c_str(), &end, 10);
      // An empty value converts to 0 and a number too large for a long to LONG_MAX, so both fall
      // outside the range.
      if (*end != '\0' || seconds < 2 || seconds > SLOWEST_TIMEOUT_SECONDS) return sys::Failure("--timeout takes 2 to 86400 seconds");
      line.timeoutSeconds = static_cast<int>(seconds);
    } else if (a == "--follow") {
      line.follow = true;
    } else if (a == "--locate") {
      line.locate = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return sys::Failure("unknown option \"" + a + "\"");
    } else {
      line.words.push_back(a);
    }
  }
  // These checks wait until the loop has ended because options may come in any order.
  if (line.db.empty()) return sys::Failure(line.action + " needs --db survey.sqlite or --db postgresql://...");
  if (line.action == "import" && line.words.empty()) return sys::Failure("import needs one or more logs");
  if (line.follow && (line.action != "import" || line.words.size() != 1)) return sys::Failure("--follow imports one log");
  if (line.action == "query") {
    if (line.words.size() != 1) return sys::Failure("query needs one of aps, walks, rogues");
    // RunQuery takes whatever is neither aps nor walks as rogues, so an unknown question has to be
    // stopped here.
    const std::string& q = line.words[0];
    if (q != "aps" && q != "walks" && q != "rogues") return sys::Failure("unknown question \"" + q + "\" (aps, walks, rogues)");
    if (q == "rogues" && line.auth.empty()) return sys::Failure("query rogues needs --auth auth.lst");
  }
  if (line.action == "locate" && !line.words.empty()) return sys::Failure("locate takes no words but options");
  if (line.action == "map") {
    if (!line.words.empty()) return sys::Failure("map takes no file but --output");
    if (line.output.empty()) return sys::Failure("map needs --output FILE.png, FILE.geojson or FILE.kml");
    // An explicit --format wins over the extension: `--format kml` with FILE.png is treated as
    // KML, and then needs no selection.
    const MapForm form = line.mapForm != MapForm::Unknown ? line.mapForm : MapFormOf(line.output);
    if (form == MapForm::Unknown) return sys::Failure("map writes FILE.png, FILE.geojson or FILE.kml (or - with --format)");
    // Pins can show many access points at once, so KML may cover everything; a heat map needs one
    // thing to draw.
    if (form != MapForm::Kml && line.filter.selection.kind == MapSelection::Kind::All) {
      return sys::Failure("a heat map needs --address, --ssid or --channel");
    }
  }
  return line;
}

// How long a follower waits before it tries a database that failed again.
constexpr auto RECONNECT_PAUSE = std::chrono::seconds(1);

// Waits about a second in ten slices of 100 ms, so a stop request is noticed within roughly a
// tenth of a second. Without a stop flag it waits the full time.
void Pause(const volatile std::sig_atomic_t* stop) {
  for (int i = 0; i < 10 && (stop == nullptr || *stop == 0); ++i) {
    std::this_thread::sleep_for(RECONNECT_PAUSE / 10);
  }
}

// A log followed as the analyzer writes it, into a database that may go away for a while (a
// server restarted): every failure is followed by a new connection, and the import goes on from
// its last commit, so nothing is lost and nothing is stored twice.
int RunFollow(const DbLine& line, const DbOptions& options, std::FILE* out, std::FILE* diagnostics,
              const volatile std::sig_atomic_t* stop) {
  const std::string& log = line.words[0];
  kq3log::WalkSettings settings;
  settings.diagnostics = diagnostics;
  FollowSettings follow;
  follow.stop = stop;
  auto stopping = [stop] { return stop != nullptr && *stop != 0; };
  std::string lastProblem;
  for (;;) {
    // Opened anew on each turn; the previous connection has been released at the end of the last
    // one.
    auto db = OpenSurveyDb(line.db, options);
    if (!db) {
      // While the server stays away, the same reason is printed once, not every second; a
      // different reason is printed again.
      if (db.Reason() != lastProblem) std::fprintf(diagnostics, "kq3log: %s; trying again\n", db.Reason().c_str());
      lastProblem = db.Reason();
      // Tested after the attempt, so a stop during an outage ends with the database code rather
      // than 0.
      if (stopping()) return EXIT_DATABASE;
      Pause(stop);
      continue;
    }
    const auto imported = ImportLog(**db, log, "", settings, line.unit, &follow);
    if (!imported) {
      std::fprintf(diagnostics, "kq3log: %s: %s; going on from the last commit\n", log.c_str(), imported.Reason().c_str());
      // Forgetting the old reason lets the next outage be reported even if its text is the same as
      // last time.
      lastProblem.clear();
      if (stopping()) return EXIT_DATABASE;
      Pause(stop);
      continue;
    }
    lastProblem.clear();
    const ImportCounts& c = imported->counts;
    if (imported->status == ImportStatus::Imported) {
      std::fprintf(out, "%s: walk %s: %" PRIu64 " observations, %" PRIu64 " GPS reports, %" PRIu64 " band sweeps\n",
                   log.c_str(), imported->key.c_str(), c.observations, c.fixes, c.bandSweeps);
      // The follower may run for hours, and a buffered pipe would hold the line back until much
      // later.
      std::fflush(out);
    }
    // A replaced log is followed from a fresh connection at once, without a pause, since nothing
    // failed.
    if (imported->logReplaced && !stopping()) continue;
    // Being stopped is the normal end of a follower, so it gives 0 before the log's outcome is
    // looked at.
    if (stopping()) return 0;
    // The log ended in damage, or could not be read.
    return kq3log::ReportOutcome(log, imported->outcome, diagnostics);
  }
}

// Two passes over the logs: the first hashes them all, the second imports them in the order given.
// hashes[i] belongs to line.words[i], so both must keep the same order and length.
int RunImport(SurveyDb& db, const DbLine& line, std::FILE* out, std::FILE* diagnostics, bool progress) {
  // Every log must be readable before the first is imported, so a typing error imports nothing.
  std::vector<std::string> hashes;
  for (const std::string& log : line.words) {
    auto hash = FileSha256(log);
    if (!hash) {
      std::fprintf(diagnostics, "kq3log: %s\n", hash.Reason().c_str());
      return EXIT_USAGE;
    }
    hashes.push_back(*std::move(hash));
  }
  kq3log::WalkSettings settings;
  settings.diagnostics = diagnostics;
  settings.progress = progress;
  // Set to 1 by a log that gave nothing and never set back, so one such log among several good
  // ones still shows in the exit code.
  int code = 0;
  for (size_t i = 0; i < line.words.size(); ++i) {
    const std::string& log = line.words[i];
    const auto imported = ImportLog(db, log, hashes[i], settings, line.unit);
    if (!imported) {
      std::fprintf(diagnostics, "kq3log: %s: %s\n", log.c_str(), imported.Reason().c_str());
      // A failed import ends the run at once and the logs after it are not tried, unlike a log
      // that gives nothing.
      return EXIT_DATABASE;
    }
    const ImportResult& result = *imported;
    switch (result.status) {
      // Importing a known log again is no failure: it names the walks and leaves the exit code
      // alone.
      case ImportStatus::AlreadyThere: {
        std::string walks;
        // The separator goes before every key but the first: two keys become "a, b", with "walks"
        // in the line below.
        for (const std::string& key : result.knownWalks) walks += (walks.empty() ? "" : ", ") + key;
        std::fprintf(out, "%s: already imported as walk%s %s\n", log.c_str(), result.knownWalks.size() > 1 ? "s" : "",
                     walks.c_str());
        break;
      }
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
                     log.c_str(), result.key.c_str(), c.observations, c.fixes, c.bandSweeps, c.accessPoints);
        if (c.offTheGlobe > 0) {
          std::fprintf(diagnostics, "kq3log: %s: %" PRIu64 " GPS reports with a position off the globe left out\n",
                       log.c_str(), c.offTheGlobe);
        }
        break;
      }
    }
  }
  return code;
}

// The analyzer's own list file; a folder or a file that cannot be opened is no list.
bool ReadAuthorizedList(const std::string& path, std::set<std::string>& authorized, std::FILE* diagnostics) {
  std::error_code error;
  // The overload with an error code does not throw. A path that cannot be examined counts as no
  // folder and goes on to ReadListFile, which then decides.
  const auto entries = std::filesystem::is_directory(path, error) ? std::nullopt : model::ReadListFile(path);
  if (!entries) {
    std::fprintf(diagnostics, "kq3log: %s: cannot read the authorized list\n", path.c_str());
    return false;
  }
  authorized = std::set<std::string>(entries->begin(), entries->end());
  return true;
}

// `authorized` matters for rogues alone; the other questions ignore it. A table without rows is
// still written and returns 0.
int RunQuery(SurveyDb& db, const DbLine& line, const std::set<std::string>& authorized, std::FILE* out,
             std::FILE* diagnostics) {
  const std::string& question = line.words[0];
  const auto table = question == "aps"     ? QueryAccessPoints(db, line.filter)
                     : question == "walks" ? QueryWalks(db, line.filter)
                                           : QueryRogues(db, authorized, line.filter);
  if (!table) {
    std::fprintf(diagnostics, "kq3log: %s\n", table.Reason().c_str());
    return EXIT_DATABASE;
  }
  WriteTable(*table, line.format, out);
  return 0;
}

// Takes the same filter and output formats as a query, but its rows are computed by
// LocateAccessPoints and then laid out as a table.
int RunLocate(SurveyDb& db, const DbLine& line, std::FILE* out, std::FILE* diagnostics) {
  const auto located = LocateAccessPoints(db, line.filter);
  if (!located) {
    std::fprintf(diagnostics, "kq3log: %s\n", located.Reason().c_str());
    return EXIT_DATABASE;
  }
  WriteTable(LocatedTable(*located), line.format, out);
  return 0;
}

// Copies the parsed options into MapSettings and lets WriteMap do the reading and drawing.
// Whatever reason it gives for writing no map, an empty selection included, ends in exit code 1.
int RunMap(SurveyDb& db, const DbLine& line, std::FILE* out, std::FILE* diagnostics) {
  MapSettings settings;
  settings.filter = line.filter;
  settings.cellMetres = line.cellMetres;
  settings.form = line.mapForm;
  settings.locate = line.locate;
  const auto summary = WriteMap(db, settings, line.output);
  if (!summary) {
    std::fprintf(diagnostics, "kq3log: %s\n", summary.Reason().c_str());
    return EXIT_FAILED;
  }
  // A map on standard output is all that goes there.
  if (kq3log::IsStandardOutput(line.output)) {
    std::fprintf(diagnostics, "kq3log: %s\n", summary->c_str());
  } else {
    std::fprintf(out, "%s: %s\n", line.output.c_str(), summary->c_str());
  }
  return 0;
}

}  // namespace

int RunDb(const std::vector<std::string>& args, std::FILE* out, std::FILE* diagnostics, bool progress,
          const volatile std::sig_atomic_t* stop) {
  // Looked for before parsing, so help works on an incomplete or wrong line, and wherever the word
  // stands, even as the value of another option.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(DB_USAGE, out);
      return 0;
    }
  }
  auto parsed = ParseDbLine(args);
  if (!parsed) return Usage(diagnostics, parsed.Reason());
  const DbLine& line = *parsed;
  // The list is read before the database is touched: one mistake, one line.
  std::set<std::string> authorized;
  // A list given with aps or walks is read as well, so an unreadable one ends those queries too.
  if (line.action == "query" && !line.auth.empty() && !ReadAuthorizedList(line.auth, authorized, diagnostics)) {
    return EXIT_USAGE;
  }
  DbOptions options;
  // Import alone asks for write access; queries, maps and locating open the database read-only.
  options.access = line.action == "import" ? DbAccess::Import : DbAccess::ReadOnly;
  options.timeoutSeconds = line.timeoutSeconds;
  // Must come before the open below: there a database that is away ends the command, while
  // RunFollow keeps trying.
  if (line.follow) return RunFollow(line, options, out, diagnostics, stop);
  auto db = OpenSurveyDb(line.db, options);
  if (!db) {
    std::fprintf(diagnostics, "kq3log: %s\n", db.Reason().c_str());
    return EXIT_DATABASE;
  }
  if (line.action == "import") return RunImport(**db, line, out, diagnostics, progress);
  if (line.action == "query") return RunQuery(**db, line, authorized, out, diagnostics);
  if (line.action == "locate") return RunLocate(**db, line, out, diagnostics);
  // Map is the one action left, since ParseDbLine refuses any other word.
  return RunMap(**db, line, out, diagnostics);
}

}  // namespace kq3db
