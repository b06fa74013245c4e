// The other board messages a log holds: channel reports, band and channel sweeps, rate counters
// and the board's identity texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "air/band_sweep.h"
#include "air/channel_plan.h"
#include "model/byte_reader.h"

namespace logreader {

// The channel of a channel report; empty outside 1..14, which the analyzer ignores too.
std::optional<int> DecodeChannelReport(const model::ByteReader& body);

// Centre frequency of a 2.4 GHz channel in MHz, as the channel plan has it.
inline int ChannelFrequencyMhz(int channel) { return air::ChannelCentreMhz(channel); }

inline constexpr size_t BAND_SWEEP_SAMPLES = air::BAND_SWEEP_SAMPLES;
inline constexpr double BAND_SWEEP_FIRST_MHZ = air::BAND_SWEEP_FIRST_MHZ;
inline constexpr double BAND_SWEEP_SPAN_MHZ = air::BAND_SWEEP_SPAN_MHZ;
inline constexpr double SWEEP_UNITS_PER_DB = 256.0;

struct BandSweep {
  std::array<int16_t, BAND_SWEEP_SAMPLES> raw{};  // 1/256 dBm

  double Dbm(size_t i) const { return raw[i] / SWEEP_UNITS_PER_DB; }
  static double FrequencyMhz(size_t i) {
    return BAND_SWEEP_FIRST_MHZ + static_cast<double>(i) * BAND_SWEEP_SPAN_MHZ / BAND_SWEEP_SAMPLES;
  }
  // The first strongest sample.
  size_t PeakIndex() const;
};

// Empty when the body holds fewer than all samples.
std::optional<BandSweep> DecodeBandSweep(const model::ByteReader& body);

inline constexpr size_t CHANNEL_SWEEP_SAMPLES = 64;

struct ChannelSweep {
  int channel = 0;
  std::array<int16_t, CHANNEL_SWEEP_SAMPLES> raw{};  // 1/256 dBm, fc - 11 MHz .. fc + 11 MHz
};

std::optional<ChannelSweep> DecodeChannelSweep(const model::ByteReader& body);

inline constexpr size_t RATE_COUNTER_ROWS = 4;  // 1, 2, 5.5 and 11 Mbit/s

std::optional<std::array<uint32_t, RATE_COUNTER_ROWS>> DecodeRateCounters(const model::ByteReader& body);

// The board's identity texts (firmware version, serial number): up to the first zero byte.
std::string DecodeText(const model::ByteReader& body);

}  // namespace logreader
