// Band-spectrum snapshot files: the data behind the band spectrum saved as a numbered text file
// in the device's root folder, one value per line, for reading later on another computer.
//
// The number comes from the counter file "\kqimgcnt.cnt", whose first line holds the number of
// the next snapshot; each snapshot advances it, also when the snapshot itself could not be made.
// Both files are written beside their final names and then renamed into place, so a failure part
// way through never leaves a cut file behind: a reader finds the old file or the whole new one.
//
// The counter is a 32-bit number on the device. The last number a snapshot can take is therefore
// 2147483646, whose successor the counter still holds; once the counter reaches 2147483647 the
// numbers have run out and a snapshot is refused like one that cannot be created, so no file is
// ever written twice under the same number by running into the limit.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "air/band_sweep.h"
#include "platform/sys/clock.h"
#include "platform/sys/file_root.h"

namespace record {

inline constexpr char SNAPSHOT_COUNTER_PATH[] = "\\kqimgcnt.cnt";
inline constexpr char SNAPSHOT_NAME_FORMAT[] = "\\KQ%06lld.kqs";
// The last number a snapshot takes: the counter must still hold the one after it.
inline constexpr std::int64_t SNAPSHOT_NUMBER_LAST = std::numeric_limits<std::int32_t>::max() - 1;
inline constexpr int SNAPSHOT_TRACES = 3;
inline constexpr int SNAPSHOT_SAMPLES = air::BAND_SWEEP_SAMPLES;
// Lines of a snapshot: the stamp takes five with a GPS receiver, three without.
inline constexpr int SNAPSHOT_LINES_WITH_GPS = 837;
inline constexpr int SNAPSHOT_LINES_WITHOUT_GPS = 835;

struct SnapshotTrace {
  bool live = false;
  bool visible = false;
  bool peakHold = false;
  std::array<std::int16_t, SNAPSHOT_SAMPLES> samples{};  // dBm
};

// What the GPS receiver last reported, as the status line shows it.
struct SnapshotGpsStamp {
  int statusCode = 0;
  std::string date;
  std::string time;
  std::string latitude;
  std::string longitude;
};

struct SpectrumSnapshot {
  std::array<SnapshotTrace, SNAPSHOT_TRACES> traces{};
  std::int16_t markerIndex = 0;
  std::int16_t markerLevel = 0;
  // With a GPS receiver its stamp; without one the device's clock and the marker number.
  std::optional<SnapshotGpsStamp> gps;
  sys::SystemTime localTime{};
  std::int16_t markerNumber = 0;
};

// The whole file's text, every line ended by a line feed.
std::string SnapshotText(const SpectrumSnapshot& snapshot);

// The counter file as read: the number it gives the next snapshot, and whether that number is
// the counter's own or where counting starts again.
struct SnapshotCounter {
  std::int64_t next = 1;
  // The file holds a negative number (counting starts again at 1) or none at all (at 0). Such a
  // number may name a snapshot the user kept from before, so a snapshot never takes it while
  // something is there: the next free number is taken instead.
  bool restarted = false;
};

// The counter: the leading decimal number of the first 79 characters of its first line (0 when
// the line has none); 1 when there is no regular file to read or its number is negative. Nothing
// when the numbers have run out: the counter holds a number past SNAPSHOT_NUMBER_LAST.
std::optional<SnapshotCounter> ReadSnapshotCounterFile(const sys::FileRoot& root);

// The number of the next snapshot as the counter file names it, as above.
std::optional<std::int64_t> ReadSnapshotCounter(const sys::FileRoot& root);

// "\KQ000001.kqs": at least six digits, never cut.
std::string SnapshotDeviceName(std::int64_t number);

struct SnapshotOutcome {
  std::string deviceName;     // the snapshot's name, written or not; empty when the numbers ran out
  bool written = false;       // the snapshot file is in place
  bool counterAdvanced = false;
  bool numbersRanOut = false;  // refused: nothing written, the counter left as it was
};

// Takes the number from the counter (past the names already taken, when the counter started
// again), writes the snapshot under it and advances the counter past it; when the numbers have
// run out, touches no file.
SnapshotOutcome SaveSnapshot(const sys::FileRoot& root, const SpectrumSnapshot& snapshot);

}  // namespace record
