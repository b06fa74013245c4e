#include "radio/sources/sweep_line.h"

#include <charconv>
#include <cmath>

namespace radio {
namespace {

// Far beyond any sweep program's range; keeps the arithmetic below away from overflow and NaN.
constexpr double MAX_FREQUENCY_HZ = 1e11;
constexpr double MIN_BIN_WIDTH_HZ = 1.0;
// rtl_power prints one level more than its span holds now and then, and both programs round the
// bin width to hundredths of a hertz; a line further off than this lost or gained levels.
constexpr double LEVEL_COUNT_SLACK_BINS = 1.5;
constexpr std::size_t HEADER_FIELDS = 6;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool OnlyChars(std::string_view s, std::string_view allowed) {
  return !s.empty() && s.find_first_not_of(allowed) == std::string_view::npos;
}

// from_chars ignores the locale and must use up the whole field. It also accepts "nan" and "inf",
// which is why ParseFrequency tests for finite values.
bool ParseDouble(std::string_view s, double& out) {
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseFrequency(std::string_view s, double& out) {
  return ParseDouble(s, out) && std::isfinite(out) && out >= 0 && out <= MAX_FREQUENCY_HZ;
}

// The count is checked for form only and its value dropped; a minus sign is refused.
bool ParseCount(std::string_view s) {
  unsigned long long n = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, n);
  return ec == std::errc() && ptr == end;
}

}  // namespace

bool IsBlankLine(std::string_view line) { return Trim(line).empty(); }

std::optional<SweepLine> ParseSweepLine(std::string_view line) {
  SweepLine out;
  std::string_view fields[HEADER_FIELDS];
  std::size_t field = 0;
  bool sawLevel = false;
  while (true) {
    const std::size_t comma = line.find(',');
    const std::string_view text = Trim(line.substr(0, comma));
    if (field < HEADER_FIELDS) {
      fields[field++] = text;
    } else {
      double db = 0;
      // An empty field fails here, so a line ending in a comma is refused.
      if (!ParseDouble(text, db)) return std::nullopt;
      out.levelsDb.push_back(std::isfinite(db) ? static_cast<float>(db) : NAN);
      sawLevel = true;
    }
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  if (!sawLevel) return std::nullopt;
  // Only the characters are checked, not whether they form a real date or time.
  if (!OnlyChars(fields[0], "0123456789-") || !OnlyChars(fields[1], "0123456789:.")) return std::nullopt;
  if (!ParseFrequency(fields[2], out.lowHz) || !ParseFrequency(fields[3], out.highHz) ||
      !ParseFrequency(fields[4], out.binWidthHz) || !ParseCount(fields[5])) {
    return std::nullopt;
  }
  // Keeps the span positive and the divisor below at 1 or more.
  if (out.highHz <= out.lowHz || out.binWidthHz < MIN_BIN_WIDTH_HZ) return std::nullopt;
  // From 2400000000 to 2405000000 in bins of 1000000, 5 levels are expected: 4 or 6 pass, 3 or 7
  // do not.
  const double expectedLevels = (out.highHz - out.lowHz) / out.binWidthHz;
  if (std::abs(static_cast<double>(out.levelsDb.size()) - expectedLevels) > LEVEL_COUNT_SLACK_BINS) return std::nullopt;
  out.stamp.reserve(fields[0].size() + 1 + fields[1].size());
  out.stamp.append(fields[0]).append(" ").append(fields[1]);
  return out;
}

}  // namespace radio
