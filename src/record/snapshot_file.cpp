#include "record/snapshot_file.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "platform/sys/regular_file.h"

namespace record {
namespace {

// Of the counter file only the start of its first line is read.
constexpr std::size_t kCounterLineLimit = 79;
// The suffix of the file a snapshot or counter is written into before it takes its name.
constexpr char kPartialSuffix[] = ".part";

void AppendLine(std::string& text, long long value) {
  text += std::to_string(value);
  text += '\n';
}

void AppendLine(std::string& text, const std::string& line) {
  text += line;
  text += '\n';
}

std::string Formatted(const char* format, int a, int b, int c) {
  char line[48];
  std::snprintf(line, sizeof line, format, a, b, c);
  return line;
}

// The leading decimal number of a line as the C library reads one: blanks, a sign, digits.
std::int64_t LeadingNumber(const std::string& line) {
  std::size_t at = 0;
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  bool negative = false;
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
  constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  std::int64_t value = 0;
  for (; at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])); ++at) {
    value = value * 10 + (line[at] - '0');
    // A number too long for the counter stays at the counter's limit instead of wrapping.
    if (value > kHighest + 1) value = kHighest + 1;
  }
  if (negative) value = -value;
  return value > kHighest ? kHighest : value < kLowest ? kLowest : value;
}

// Whether the line starts with a decimal number as the C library reads one: blanks, a sign, a digit.
bool HasLeadingNumber(const std::string& line) {
  std::size_t at = 0;
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) ++at;
  return at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]));
}

// The first number from `from` on whose name nothing in the root holds (no file, folder or link
// of that name); nothing when the numbers run out first. A name that cannot be looked at (the
// folder unreadable) is taken as free, and the write under it fails as any other would.
std::optional<std::int64_t> FirstFreeNumber(const sys::FileRoot& root, std::int64_t from) {
  for (std::int64_t number = from; number <= SNAPSHOT_NUMBER_LAST; ++number) {
    std::error_code error;
    const std::filesystem::file_type held =
        std::filesystem::symlink_status(root.Map(SnapshotDeviceName(number)), error).type();
    if (held == std::filesystem::file_type::not_found || held == std::filesystem::file_type::none) return number;
  }
  return std::nullopt;
}

// Writes text into a file beside path and renames it to path, so path is either left as it was
// or holds the whole text.
bool ReplaceFile(const std::filesystem::path& path, const std::string& text) {
  return sys::ReplaceRegularFile(path, text, kPartialSuffix);
}

}  // namespace

std::string SnapshotText(const SpectrumSnapshot& snapshot) {
  std::string text = "SPECTRUM\n";
  for (const SnapshotTrace& trace : snapshot.traces) {
    AppendLine(text, trace.live ? 1 : 0);
    AppendLine(text, trace.visible ? 1 : 0);
    AppendLine(text, trace.peakHold ? 1 : 0);
    for (std::int16_t dbm : trace.samples) AppendLine(text, dbm);
  }
  AppendLine(text, snapshot.markerIndex);
  AppendLine(text, snapshot.markerLevel);
  AppendLine(text, snapshot.gps ? 1 : 0);
  if (snapshot.gps) {
    AppendLine(text, snapshot.gps->statusCode);
    AppendLine(text, snapshot.gps->date);
    AppendLine(text, snapshot.gps->time);
    AppendLine(text, snapshot.gps->latitude);
    AppendLine(text, snapshot.gps->longitude);
  } else {
    const sys::SystemTime& now = snapshot.localTime;
    AppendLine(text, Formatted("%d/%d/%d", now.month, now.day, now.year));
    AppendLine(text, Formatted("%02d:%02d:%02d", now.hour, now.minute, now.second));
    AppendLine(text, snapshot.markerNumber);
  }
  return text;
}

std::optional<SnapshotCounter> ReadSnapshotCounterFile(const sys::FileRoot& root) {
  const std::optional<std::string> start = sys::ReadRegularFile(root.Map(SNAPSHOT_COUNTER_PATH), kCounterLineLimit);
  if (!start) return SnapshotCounter{1, false};
  const std::string line = start->substr(0, start->find('\n'));
  const std::int64_t number = LeadingNumber(line);
  // A negative number names no snapshot (it would make names like KQ-00005.kqs): the counter
  // starts again.
  if (number < 0) return SnapshotCounter{1, true};
  if (number == 0 && !HasLeadingNumber(line)) return SnapshotCounter{0, true};
  // A number past the last one, which a longer number is read as too, has no successor for the
  // counter: a snapshot under it would be overwritten by every later one.
  if (number > SNAPSHOT_NUMBER_LAST) return std::nullopt;
  return SnapshotCounter{number, false};
}

std::optional<std::int64_t> ReadSnapshotCounter(const sys::FileRoot& root) {
  const std::optional<SnapshotCounter> counter = ReadSnapshotCounterFile(root);
  if (!counter) return std::nullopt;
  return counter->next;
}

std::string SnapshotDeviceName(std::int64_t number) {
  char name[40];
  std::snprintf(name, sizeof name, SNAPSHOT_NAME_FORMAT, static_cast<long long>(number));
  return name;
}

SnapshotOutcome SaveSnapshot(const sys::FileRoot& root, const SpectrumSnapshot& snapshot) {
  SnapshotOutcome outcome;
  const std::optional<SnapshotCounter> counter = ReadSnapshotCounterFile(root);
  const std::optional<std::int64_t> next = !counter           ? std::nullopt
                                           : counter->restarted ? FirstFreeNumber(root, counter->next)
                                                                : std::optional(counter->next);
  if (!next) {
    outcome.numbersRanOut = true;
    return outcome;
  }
  const std::int64_t number = *next;
  outcome.deviceName = SnapshotDeviceName(number);
  outcome.written = ReplaceFile(root.Map(outcome.deviceName), SnapshotText(snapshot));
  std::string advanced;
  AppendLine(advanced, number + 1);
  outcome.counterAdvanced = ReplaceFile(root.Map(SNAPSHOT_COUNTER_PATH), advanced);
  return outcome;
}

}  // namespace record
