// Whole sweeps from sweep lines, and their levels at the board's own spectrum samples.
//
// The band sweep's sample i stands for 2401 + i * 94 / 273 MHz, the channel sweep's sample i for
// the channel's centre - 11 + i * 22 / 64 MHz. Each sample covers the stretch of frequencies
// nearer to it than to its neighbours (half a sample spacing either side), and takes the level of
// the strongest bin that overlaps that stretch: a narrow carrier between two samples still shows
// at full height, as on a spectrum analyzer's peak detector.
//
// A sweep is sent only for the samples it really measured: a band sweep only when every band
// sample is covered by some bin, a channel sweep only when every sample of that channel is.
// Nothing is filled in: a sweep program set to a narrower span (or one that lost a block) gives
// no band sweep, though it may still give the channel sweeps of the channels it covers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boardkit/messages/sweep_messages.h"
#include "radio/sources/sweep_line.h"

namespace radio {

// The stretch of the spectrum that sweeps are kept for: the band sweep's samples and every
// channel sweep's lie inside it.
constexpr double KEPT_LOW_HZ = 2400e6;
constexpr double KEPT_HIGH_HZ = 2500e6;
// Bins kept per sweep; a sweep program's finest resolution over those 100 MHz stays far below it,
// and a stream whose time stamp never changes cannot grow without end.
constexpr std::size_t MAX_BINS_PER_SWEEP = 1u << 20;

struct SweepBin {
  double lowHz;
  double highHz;
  float levelDb;
};

class Sweep {
 public:
  Sweep() = default;
  explicit Sweep(std::string stamp) : stamp_(std::move(stamp)) {}

  // Adds the line's measured bins that lie in the kept stretch; returns how many of those did not
  // fit any more (MAX_BINS_PER_SWEEP).
  std::size_t Add(const SweepLine& line);
  // Orders the bins by frequency, once every line is in.
  void Finish();

  const std::string& Stamp() const { return stamp_; }
  const std::vector<SweepBin>& Bins() const { return bins_; }

  // The strongest level of the bins that overlap [lowHz, highHz), or nothing when none does.
  // Needs Finish().
  std::optional<float> StrongestOver(double lowHz, double highHz) const;

 private:
  std::string stamp_;
  std::vector<SweepBin> bins_;
  double widestBinHz_ = 0;
};

// The sweep at the band spectrum's 273 samples in dBm, when it covers all of them.
std::optional<boardkit::BandSweep> ResampleBand(const Sweep& sweep);
// The sweep at the 64 samples of a channel (1 to 14) in dBm, when it covers all of them.
std::optional<boardkit::ChannelSweep> ResampleChannel(const Sweep& sweep, int channel);

struct SweepCounts {
  std::uint64_t lines = 0;       // sweep lines taken
  std::uint64_t badLines = 0;    // lines skipped: malformed, cut short or overlong
  std::uint64_t sweeps = 0;      // sweeps completed
  std::uint64_t droppedBins = 0; // bins beyond MAX_BINS_PER_SWEEP
};

// Groups sweep lines into sweeps: a sweep is complete when a line with another time stamp comes,
// or when the stream ends.
class SweepAssembler {
 public:
  // Takes one line (without its '\n'); returns the sweep it completed, if it did.
  std::optional<Sweep> AddLine(std::string_view line);
  // The end of the stream: the sweep being assembled, if any, is complete.
  std::optional<Sweep> Finish();
  // A line that never arrived whole (overlong, dropped before parsing) still counts as bad.
  void CountBadLine() { ++counts_.badLines; }

  const SweepCounts& Counts() const { return counts_; }

 private:
  std::optional<Sweep> Complete();

  std::optional<Sweep> current_;
  SweepCounts counts_;
};

}  // namespace radio
