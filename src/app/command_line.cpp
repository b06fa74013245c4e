#include "app/command_line.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "app/scenario_lookup.h"
#include "kq3_version.h"

namespace app {
namespace {

// The capture log stamps the year as one byte counted from 2000; a clock outside these years
// would be logged as another year.
constexpr int kFirstClockYear = 2000;
// One byte holds up to 255, so 2255 is the last year that fits; 2256 would wrap to 0 and read as
// 2000.
constexpr int kLastClockYear = 2000 + 255;

// The whole text has to be the number: "12x", " 12", "+12" and an empty text fail, as does a
// number too large for an int. After "12x" the value has already been set to 12, so it must not be
// used when the result is false.
bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// 2024 and 2000 are leap years, 2100 is not.
bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table, so it must already be known to be 1 to 12.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// YYYY-MM-DDTHH:MM:SS, every field in range.
std::optional<LocalStart> ParseClock(std::string_view text) {
  // The length is tested first, which makes the fixed positions here and below valid.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  LocalStart t;
  if (!ParseInt(text.substr(0, 4), t.year) || !ParseInt(text.substr(5, 2), t.month) ||
      !ParseInt(text.substr(8, 2), t.day) || !ParseInt(text.substr(11, 2), t.hour) ||
      !ParseInt(text.substr(14, 2), t.minute) || !ParseInt(text.substr(17, 2), t.second))
    return std::nullopt;
  // The month is tested before DaysInMonth uses it. 2024-02-29 passes, while 2023-02-29 fails
  // because that February has 28 days.
  if (t.year < 1970 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

// HOST:PORT with a numeric port 1..65535; an IPv6 host is written in brackets.
bool IsHostPort(std::string_view text) {
  // The last colon separates the port, so "[::1]:80" gives the host "[::1]" and port 80. A colon
  // in first place is refused, which also leaves host.front() a character to read.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view host = text.substr(0, colon);
  if (host.front() == '[' && (host.size() < 3 || host.back() != ']')) return false;
  int port = 0;
  return ParseInt(text.substr(colon + 1), port) && port >= 1 && port <= 65535;
}

bool IsAudioSpec(std::string_view text) {
  // The length test refuses "wav:" with no file name after it.
  return text == "sdl" || text == "none" || (text.starts_with("wav:") && text.size() > 4);
}

bool FolderExists(const std::filesystem::path& file) {
  std::error_code ec;
  auto parent = file.parent_path();
  // A bare name such as "out.wav" has no parent part and means the current folder.
  if (parent.empty()) parent = ".";
  return std::filesystem::is_directory(parent, ec);
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string_view>& args) {
  ParseResult result;
  Options& o = result.options;
  auto fail = [&](std::string message) {
    result.action = Action::Fail;
    result.error = "kq3: " + std::move(message) + " (try --help)";
    return result;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool hasValue = i + 1 < args.size();
    auto value = [&]() { return args[++i]; };

    if (arg == "--help" || arg == "-h") {
      result.action = Action::Help;
      return result;
    }
    if (arg == "--version") {
      result.action = Action::Version;
      return result;
    }
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--demo") {
      o.demo = true;
      // The scenario is optional: a following word that is not an option names it.
      if (hasValue && !args[i + 1].starts_with("--")) o.demoScenario = value();
    } else if (arg == "--radio") {
      if (!hasValue) return fail("option --radio needs kq3-radio's arguments, e.g. --radio \"--interface mon0\"");
      sys::Result<std::vector<std::string>> words = SplitWords(value());
      if (!words) return fail("--radio: " + words.Reason());
      o.radio = true;
      o.radioArgs = std::move(*words);
    } else if (arg == "--port" || arg == "--root" || arg == "--control" || arg == "--scale" ||
               arg == "--clock" || arg == "--companion" || arg == "--audio") {
      if (!hasValue) return fail("option " + std::string(arg) + " needs a value");
      const std::string_view v = value();
      if (v.empty()) return fail("option " + std::string(arg) + " needs a non-empty value");
      if (arg == "--port") {
        o.port = v;
      } else if (arg == "--root") {
        o.root = v;
      } else if (arg == "--control") {
        o.controlPath = v;
      } else if (arg == "--scale") {
        if (!ParseInt(v, o.scale) || o.scale < 1 || o.scale > 8)
          return fail("--scale wants a whole number from 1 to 8, not '" + std::string(v) + "'");
      } else if (arg == "--clock") {
        o.clock = ParseClock(v);
        if (!o.clock) return fail("--clock wants YYYY-MM-DDTHH:MM:SS, not '" + std::string(v) + "'");
        if (o.clock->year < kFirstClockYear || o.clock->year > kLastClockYear)
          return fail("--clock wants a year from 2000 to 2255, not '" + std::string(v) + "'");
      } else if (arg == "--companion") {
        if (!IsHostPort(v)) return fail("--companion wants HOST:PORT, not '" + std::string(v) + "'");
        o.companion = v;
      } else {
        if (!IsAudioSpec(v)) return fail("--audio wants sdl, none or wav:FILE, not '" + std::string(v) + "'");
        o.audio = v;
      }
    } else {
      return fail("unknown option '" + std::string(arg) + "'");
    }
  }
  // A run without a window is a test, a service or a remote session: it stays silent unless asked.
  if (o.audio.empty()) o.audio = o.headless ? "none" : "sdl";
  if (o.demo && !o.port.empty()) return fail("--demo and --port cannot be used together");
  if (o.radio && (o.demo || !o.port.empty())) return fail("--radio goes with neither --demo nor --port");
  return result;
}

sys::Status CheckPaths(Options& o) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string root = o.root.empty() ? DefaultRoot() : o.root;
  fs::create_directories(root, ec);
  if (!fs::is_directory(root, ec) || access(root.c_str(), R_OK | W_OK | X_OK) != 0)
    return sys::Failure("kq3: --root: cannot use '" + root + "' as the root folder");
  if (!o.controlPath.empty() && !FolderExists(o.controlPath))
    return sys::Failure("kq3: --control: the folder of '" + o.controlPath + "' does not exist");
  if (o.audio.starts_with("wav:") && !FolderExists(o.audio.substr(4)))
    return sys::Failure("kq3: --audio: the folder of '" + o.audio.substr(4) + "' does not exist");
  if (!o.demoScenario.empty()) {
    const sys::Result<std::filesystem::path> scenario = FindScenario(o.demoScenario, ScenarioFolders());
    if (!scenario) return sys::Failure("kq3: --demo: " + scenario.Reason());
    o.demoScenario = scenario->string();
  }
  return {};
}

sys::Result<std::vector<std::string>> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;  // the quote being inside of, or 0
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote == '\'') {
      if (c == '\'') quote = 0;
      else word += c;
    } else if (c == '\\') {
      if (i + 1 == text.size()) return sys::Failure("a backslash at the end of the arguments");
      word += text[++i];
      inWord = true;
    } else if (quote == '"') {
      if (c == '"') quote = 0;
      else word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote != 0) return sys::Failure(std::string("an unterminated ") + quote + " in the arguments");
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string DefaultRoot() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/kq3";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/kq3";
  return {};
}

std::string UsageText() {
  return "Usage: kq3 [options]\n"
         "  --port PATH              the board's serial device (default: discovery)\n"
         "  --demo [SCENARIO]        run against the built-in virtual board\n"
         "  --radio \"ARGS\"          run against kq3-radio ARGS, a board made of a real radio\n"
         "  --root DIR               the device's root folder (default $XDG_DATA_HOME/kq3)\n"
         "  --headless               no window; draw off-screen only\n"
         "  --control PATH           serve the automation protocol on a Unix socket\n"
         "  --scale N                window zoom, 1 to 8 (default 2)\n"
         "  --clock YYYY-MM-DDTHH:MM:SS  start the local clock at that time\n"
         "  --companion HOST:PORT    where the companion display listens\n"
         "  --audio sdl|none|wav:FILE  sound output (default sdl; none with --headless)\n"
         "  --help                   this text\n"
         "  --version                the program's version\n";
}

std::string VersionText() {
  return std::string("kq3 ") + kq3::PROJECT_VERSION + " (Vestrel B, Version " + kq3::PROJECT_VERSION + ")\n";
}

}  // namespace app
