/*
 * Turns message bodies into typed values. The channel, sweep and counter decoders check the body's
 * length before they read, and a short body gives an empty result instead of a partly filled one;
 * DecodeText takes a body of any length.
 */
#include "logreader/board_records.h"

#include "air/channel_plan.h"

namespace logreader {

namespace {
constexpr size_t CHANNEL_SWEEP_SAMPLES_AT = 2;  // after the channel and a byte nobody reads
}  // namespace

std::optional<int> DecodeChannelReport(const model::ByteReader& body) {
  if (body.Size() < 1) return std::nullopt;
  const int channel = body.U8(0);
  if (!air::IsChannel(channel)) return std::nullopt;
  return channel;
}

size_t BandSweep::PeakIndex() const {
  size_t best = 0;
  for (size_t i = 1; i < raw.size(); ++i) {
    // Strictly greater, so equal peaks keep the lowest index.
    if (raw[i] > raw[best]) best = i;
  }
  return best;
}

std::optional<BandSweep> DecodeBandSweep(const model::ByteReader& body) {
  if (!body.Covers(0, BAND_SWEEP_SAMPLES * 2)) return std::nullopt;
  BandSweep sweep;
  // The cast brings back the sign: bytes 00 D3 read as 0xD300, which becomes -11520, or -45 dBm in
  // 1/256 steps.
  for (size_t i = 0; i < BAND_SWEEP_SAMPLES; ++i) sweep.raw[i] = static_cast<int16_t>(body.U16Le(2 * i));
  return sweep;
}

std::optional<ChannelSweep> DecodeChannelSweep(const model::ByteReader& body) {
  if (!body.Covers(0, CHANNEL_SWEEP_SAMPLES_AT + CHANNEL_SWEEP_SAMPLES * 2)) return std::nullopt;
  ChannelSweep sweep;
  sweep.channel = body.U8(0);
  for (size_t i = 0; i < CHANNEL_SWEEP_SAMPLES; ++i) {
    sweep.raw[i] = static_cast<int16_t>(body.U16Le(CHANNEL_SWEEP_SAMPLES_AT + 2 * i));
  }
  return sweep;
}

std::optional<std::array<uint32_t, RATE_COUNTER_ROWS>> DecodeRateCounters(const model::ByteReader& body) {
  if (!body.Covers(0, RATE_COUNTER_ROWS * 4)) return std::nullopt;
  std::array<uint32_t, RATE_COUNTER_ROWS> counters{};
  for (size_t r = 0; r < RATE_COUNTER_ROWS; ++r) counters[r] = body.U32Le(4 * r);
  return counters;
}

std::string DecodeText(const model::ByteReader& body) {
  std::string text;
  // Size is tested first, so a text without a zero byte ends with the body.
  for (size_t i = 0; i < body.Size() && body.U8(i) != 0; ++i) text.push_back(static_cast<char>(body.U8(i)));
  return text;
}

}  // namespace logreader
