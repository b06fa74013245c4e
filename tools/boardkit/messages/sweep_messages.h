// Spectrum messages: the band sweep (type 14) and the channel sweep (type 5).
//
// Samples are signed 16-bit little-endian levels in 1/256 dBm. The band sweep has 273 samples,
// sample i at 2401 + i * 94 / 273 MHz; the channel sweep starts with its channel number and one
// spare byte, then 64 samples from 11 MHz below the channel's centre to 11 MHz above.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "air/band_sweep.h"
#include "boardkit/messages/board_message.h"

namespace boardkit {

constexpr std::size_t BAND_SWEEP_SAMPLES = air::BAND_SWEEP_SAMPLES;
constexpr std::size_t CHANNEL_SWEEP_SAMPLES = 64;
constexpr double BAND_SWEEP_START_MHZ = air::BAND_SWEEP_FIRST_MHZ;
constexpr double BAND_SWEEP_SPAN_MHZ = air::BAND_SWEEP_SPAN_MHZ;
constexpr double CHANNEL_SWEEP_SPAN_MHZ = 22.0;

using BandSweep = std::array<double, BAND_SWEEP_SAMPLES>;        // dBm per sample
using ChannelSweep = std::array<double, CHANNEL_SWEEP_SAMPLES>;  // dBm per sample

constexpr double BandSampleMhz(std::size_t i) { return air::BandSweepSampleMhz(static_cast<double>(i)); }
constexpr double ChannelSampleMhz(double centreMhz, std::size_t i) {
  return centreMhz - CHANNEL_SWEEP_SPAN_MHZ / 2 + static_cast<double>(i) * CHANNEL_SWEEP_SPAN_MHZ / CHANNEL_SWEEP_SAMPLES;
}

// A level in 1/256 dBm, held within a signed 16-bit number (-128 .. +127.99 dBm).
std::int16_t ToSweepUnits(double dbm);

BoardMessage BuildBandSweepMessage(const BandSweep& dbm);
BoardMessage BuildChannelSweepMessage(std::uint8_t channel, const ChannelSweep& dbm);

}  // namespace boardkit
