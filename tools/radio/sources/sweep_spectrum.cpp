#include "radio/sources/sweep_spectrum.h"

#include <algorithm>
#include <cmath>

#include "air/channel_plan.h"
#include "boardkit/wire/message_types.h"

namespace radio {
namespace {

constexpr double HZ_PER_MHZ = 1e6;

// Each sample at `centreMhz` covers half a spacing either side; every one must be covered.
template <std::size_t N, typename SampleMhz>
std::optional<std::array<double, N>> Resample(const Sweep& sweep, double spacingMhz, SampleMhz sampleMhz) {
  std::array<double, N> out{};
  // With a 22 MHz span and 64 samples the spacing is 0.34375 MHz, so a sample at 2401 MHz covers
  // 2400.828125 to 2401.171875 MHz.
  const double halfHz = spacingMhz * HZ_PER_MHZ / 2;
  for (std::size_t i = 0; i < N; ++i) {
    const double centreHz = sampleMhz(i) * HZ_PER_MHZ;
    const std::optional<float> level = sweep.StrongestOver(centreHz - halfHz, centreHz + halfHz);
    if (!level) return std::nullopt;
    out[i] = *level;
  }
  return out;
}

}  // namespace

std::size_t Sweep::Add(const SweepLine& line) {
  std::size_t dropped = 0;
  for (std::size_t k = 0; k < line.levelsDb.size(); ++k) {
    const double low = line.lowHz + static_cast<double>(k) * line.binWidthHz;
    const double high = low + line.binWidthHz;
    // Bins that straddle an edge of the kept stretch stay. A NaN level must not get in: taken
    // first as the strongest, it would win every later comparison. Leaving it out makes it a hole.
    if (high <= KEPT_LOW_HZ || low >= KEPT_HIGH_HZ || std::isnan(line.levelsDb[k])) continue;
    if (bins_.size() >= MAX_BINS_PER_SWEEP) {
      ++dropped;
      continue;
    }
    bins_.push_back({low, high, line.levelsDb[k]});
    widestBinHz_ = std::max(widestBinHz_, line.binWidthHz);
  }
  return dropped;
}

void Sweep::Finish() {
  // Lines may come in any frequency order, and the binary search in StrongestOver() needs
  // ascending lowHz.
  std::sort(bins_.begin(), bins_.end(), [](const SweepBin& a, const SweepBin& b) { return a.lowHz < b.lowHz; });
}

std::optional<float> Sweep::StrongestOver(double lowHz, double highHz) const {
  // No bin is wider than widestBinHz_, so no bin starting further below can reach lowHz.
  auto it = std::lower_bound(bins_.begin(), bins_.end(), lowHz - widestBinHz_,
                             [](const SweepBin& bin, double hz) { return bin.lowHz < hz; });
  std::optional<float> strongest;
  for (; it != bins_.end() && it->lowHz < highHz; ++it) {
    // Bins may differ in width, so one that ends too low does not stop the search. For a range
    // from 2401 MHz and a widest bin of 1 MHz, the search starts at 2400 MHz; a bin from 2400 to
    // 2401 only touches the range and is passed over.
    if (it->highHz <= lowHz) continue;
    if (!strongest || it->levelDb > *strongest) strongest = it->levelDb;
  }
  return strongest;
}

std::optional<boardkit::BandSweep> ResampleBand(const Sweep& sweep) {
  return Resample<boardkit::BAND_SWEEP_SAMPLES>(
      sweep, boardkit::BAND_SWEEP_SPAN_MHZ / boardkit::BAND_SWEEP_SAMPLES,
      [](std::size_t i) { return boardkit::BandSampleMhz(i); });
}

std::optional<boardkit::ChannelSweep> ResampleChannel(const Sweep& sweep, int channel) {
  if (!air::IsChannel(channel)) return std::nullopt;
  const double centre = air::ChannelCentreMhz(channel);
  return Resample<boardkit::CHANNEL_SWEEP_SAMPLES>(
      sweep, boardkit::CHANNEL_SWEEP_SPAN_MHZ / boardkit::CHANNEL_SWEEP_SAMPLES,
      [centre](std::size_t i) { return boardkit::ChannelSampleMhz(centre, i); });
}

std::optional<Sweep> SweepAssembler::AddLine(std::string_view text) {
  if (IsBlankLine(text)) return std::nullopt;
  std::optional<SweepLine> line = ParseSweepLine(text);
  if (!line) {
    ++counts_.badLines;
    return std::nullopt;
  }
  ++counts_.lines;
  std::optional<Sweep> completed;
  // The line with the new stamp opens the next sweep rather than joining the finished one. For
  // stamps A, A, B the third call returns the sweep with both A lines, and B becomes current.
  if (current_ && current_->Stamp() != line->stamp) completed = Complete();
  if (!current_) current_.emplace(line->stamp);
  counts_.droppedBins += current_->Add(*line);
  return completed;
}

std::optional<Sweep> SweepAssembler::Finish() { return current_ ? Complete() : std::nullopt; }

std::optional<Sweep> SweepAssembler::Complete() {
  std::optional<Sweep> done = std::move(current_);
  // A moved-from optional still holds a value, so without the reset AddLine() would go on filling
  // the old sweep. Callers make sure that current_ is set.
  current_.reset();
  done->Finish();
  ++counts_.sweeps;
  return done;
}

}  // namespace radio
