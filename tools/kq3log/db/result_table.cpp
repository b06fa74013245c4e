/*
 * Writes a table of query results as aligned text, CSV or a JSON array. WriteTable picks the
 * writer for the format and flushes the stream at the end. Text and CSV turn each cell into a
 * string through Shown, where the column's kind decides the digits, while JSON keeps numbers as
 * numbers and uses Shown for times. Times are seconds since 1970, which IsoTime splits into a day
 * count and a time of day. Cells are looked up by column index without a check, so a row needs a
 * value for each column.
 */
#include "kq3log/db/result_table.h"

#include <algorithm>
#include <cinttypes>
#include <nlohmann/json.hpp>


namespace kq3db {

namespace {

constexpr int64_t SECONDS_PER_DAY = 86400;

// Civil date of a day count since 1970 (the inverse of DaysFromCivil).
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  // Counts from 1 March of year 0, so that a leap day falls at the end of its year.
  days += 719468;
  // An era is 400 years, 146097 days; the adjustment makes the division round down for negative
  // counts.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0, and five of them from there take 153 days. Day 0 of 1970 gives
  // dayOfYear 306 and mp 10: January, of the year after the 1969 that began in March.
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

std::string Shown(const Value& v, ColumnKind kind) {
  if (std::holds_alternative<std::monostate>(v)) return "";
  if (const auto* t = std::get_if<std::string>(&v)) return *t;
  char text[48];
  if (const auto* i = std::get_if<int64_t>(&v)) {
    if (kind == ColumnKind::Time) return IsoTime(*i);
    std::snprintf(text, sizeof text, "%" PRId64, *i);
    return text;
  }
  if (const auto* r = std::get_if<double>(&v)) {
    const char* form = kind == ColumnKind::Coordinate                                   ? "%.7f"
                       : kind == ColumnKind::Decibels || kind == ColumnKind::Metres    ? "%.1f"
                       : kind == ColumnKind::Ratio                                     ? "%.2f"
                                                                                       : "%g";
    std::snprintf(text, sizeof text, form, *r);
    return text;
  }
  return "";
}

// Control characters would break a line of text or CSV; they are shown as '?'.
std::string Printable(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // Without the cast, the bytes of UTF-8 letters would be negative where char is signed, and
    // would be replaced as well.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

std::string CsvField(const std::string& text) {
  const std::string printable = Printable(text);
  // Line breaks are already question marks here, so a comma or a quote is all that calls for
  // quoting: a"b becomes "a""b".
  if (printable.find_first_of(",\"") == std::string::npos) return printable;
  std::string quoted = "\"";
  for (char c : printable) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

bool RightAligned(ColumnKind kind) { return kind != ColumnKind::Text && kind != ColumnKind::Time; }

void WriteText(const ResultTable& table, std::FILE* out) {
  std::vector<size_t> widths;
  // Widths start from the headings and grow with the cells, so the whole table is formatted before
  // its first line is written, and the padding below cannot go negative.
  for (const Column& c : table.columns) widths.push_back(std::string(c.name).size());
  std::vector<std::vector<std::string>> cells;
  for (const Row& row : table.rows) {
    auto& line = cells.emplace_back();
    for (size_t c = 0; c < table.columns.size(); ++c) {
      line.push_back(Printable(Shown(row[c], table.columns[c].kind)));
      widths[c] = std::max(widths[c], line.back().size());
    }
  }
  auto writeLine = [&](const std::vector<std::string>& line) {
    std::string text;
    for (size_t c = 0; c < line.size(); ++c) {
      const std::string pad(widths[c] - line[c].size(), ' ');
      const bool right = RightAligned(table.columns[c].kind);
      text += (c ? "  " : "") + (right ? pad + line[c] : line[c] + (c + 1 < line.size() ? pad : ""));
    }
    // On a line of blanks the search gives npos, which plus one is 0, so the whole line is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    std::fprintf(out, "%s\n", text.c_str());
  };
  std::vector<std::string> header;
  for (const Column& c : table.columns) header.emplace_back(c.name);
  writeLine(header);
  for (const auto& line : cells) writeLine(line);
}

void WriteCsv(const ResultTable& table, std::FILE* out) {
  std::string line;
  // Names go out unquoted, so a column name must not contain a comma or a quote.
  for (size_t c = 0; c < table.columns.size(); ++c) line += (c ? "," : "") + std::string(table.columns[c].name);
  std::fprintf(out, "%s\n", line.c_str());
  for (const Row& row : table.rows) {
    line.clear();
    for (size_t c = 0; c < table.columns.size(); ++c) line += (c ? "," : "") + CsvField(Shown(row[c], table.columns[c].kind));
    std::fprintf(out, "%s\n", line.c_str());
  }
}

nlohmann::json JsonValue(const Value& v, ColumnKind kind) {
  // Tested before the kind, so a missing time is null and not an empty string.
  if (std::holds_alternative<std::monostate>(v)) return nullptr;
  if (kind == ColumnKind::Time) return Shown(v, kind);
  if (const auto* i = std::get_if<int64_t>(&v)) return *i;
  if (const auto* r = std::get_if<double>(&v)) return *r;
  if (const auto* t = std::get_if<std::string>(&v)) return *t;
  // A blob ends here and is written as null; Shown gives it as empty text.
  return nullptr;
}

void WriteJson(const ResultTable& table, std::FILE* out) {
  std::fputs("[\n", out);
  for (size_t r = 0; r < table.rows.size(); ++r) {
    // The ordered kind keeps the table's column order, where plain json would sort the names. Two
    // columns of one name would leave one entry.
    nlohmann::ordered_json object;
    for (size_t c = 0; c < table.columns.size(); ++c) {
      object[table.columns[c].name] = JsonValue(table.rows[r][c], table.columns[c].kind);
    }
    // Invalid UTF-8 is replaced, where the default handler would throw halfway through the array.
    const std::string text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fprintf(out, "%s%s\n", text.c_str(), r + 1 < table.rows.size() ? "," : "");
  }
  std::fputs("]\n", out);
}

}  // namespace

// Names are matched exactly, in lower case; an unknown one leaves format untouched.
bool ParseOutputFormat(const std::string& name, OutputFormat& format) {
  if (name == "text") format = OutputFormat::Text;
  else if (name == "csv") format = OutputFormat::Csv;
  else if (name == "json") format = OutputFormat::Json;
  else return false;
  return true;
}

std::string IsoTime(int64_t epochSeconds) {
  int64_t days = epochSeconds / SECONDS_PER_DAY;
  int64_t rest = epochSeconds % SECONDS_PER_DAY;
  // Division rounds toward zero, so times before 1970 need a borrow: -1 gives day -1 and second
  // 86399, which is 1969-12-31T23:59:59Z.
  if (rest < 0) {
    rest += SECONDS_PER_DAY;
    --days;
  }
  int year = 0, month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, static_cast<int>(rest / 3600),
                static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return text;
}

void WriteTable(const ResultTable& table, OutputFormat format, std::FILE* out) {
  switch (format) {
    case OutputFormat::Text: WriteText(table, out); break;
    case OutputFormat::Csv: WriteCsv(table, out); break;
    case OutputFormat::Json: WriteJson(table, out); break;
  }
  std::fflush(out);
}

}  // namespace kq3db
