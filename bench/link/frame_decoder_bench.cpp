// How fast DecodeStep turns the board's byte stream into frames, against what the line can carry.
//
// The stream is a generated session of the board's usual traffic: captures with their 93-byte
// header, band and channel sweeps, rate counters, GPS records and channel reports, each with its
// checksum and escapes, and a little garbage between some frames as a noisy line delivers it.
// A second run feeds pure line noise. The counter line_rate_multiple says how many times faster
// than 38400 baud (3840 bytes per second of 8N1 characters) the decoder runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "link/board_frame.h"
#include "link/frame_decoder.h"

namespace {

constexpr double LINE_BYTES_PER_SECOND = 3840.0;
constexpr std::size_t STREAM_BYTES = 4 * 1024 * 1024;

struct MessageShape {
  std::uint8_t type;
  std::size_t minLength;  // payload bytes before the checksum
  std::size_t maxLength;
  int weight;  // how often it appears, relative to the others
};

// Sizes as the board sends them: captures are the 93-byte header plus an 802.11 frame.
constexpr MessageShape SHAPES[] = {
    {9, 93 + 40, 93 + 300, 30},   // captured beacon
    {6, 93 + 24, 93 + 1500, 30},  // captured frame
    {18, 93 + 24, 93 + 400, 10},  // captured frame, second source
    {14, 546, 546, 5},            // band sweep
    {5, 130, 130, 10},            // channel sweep
    {19, 16, 16, 5},              // rate counters
    {7, 152, 152, 3},             // GPS record
    {4, 1, 1, 5},                 // channel report
};

void AppendEscaped(std::vector<std::uint8_t>& out, std::uint8_t byte) {
  out.push_back(byte);
  if (byte == boardlink::FRAME_ESCAPE) out.push_back(boardlink::FRAME_ESCAPED_BYTE);
}

void AppendFrame(std::vector<std::uint8_t>& out, std::uint8_t type, const std::vector<std::uint8_t>& data) {
  out.push_back(boardlink::FRAME_ESCAPE);
  out.push_back(boardlink::FRAME_START);
  AppendEscaped(out, type);
  std::uint8_t checksum = type;
  for (std::uint8_t b : data) {
    AppendEscaped(out, b);
    checksum ^= b;
  }
  AppendEscaped(out, checksum);
  out.push_back(boardlink::FRAME_ESCAPE);
  out.push_back(boardlink::FRAME_END);
}

std::vector<std::uint8_t> GenerateStream() {
  std::mt19937 random(20040704);
  std::vector<int> weights;
  for (const MessageShape& shape : SHAPES) weights.push_back(shape.weight);
  std::discrete_distribution<std::size_t> pickShape(weights.begin(), weights.end());
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> percent(0, 99);

  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> data;
  while (stream.size() < STREAM_BYTES) {
    const MessageShape& shape = SHAPES[pickShape(random)];
    std::uniform_int_distribution<std::size_t> length(shape.minLength, shape.maxLength);
    data.resize(length(random));
    // Sweep samples and headers are full of small values; make 11 about as common as on the line.
    for (std::uint8_t& b : data) b = static_cast<std::uint8_t>(percent(random) < 3 ? 0x11 : anyByte(random));
    AppendFrame(stream, shape.type, data);
    if (percent(random) < 2) stream.push_back(static_cast<std::uint8_t>(anyByte(random)));
  }
  return stream;
}

class CountingSink : public boardlink::FrameSink {
 public:
  void OnFrame(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override {
    ++frames;
    benchmark::DoNotOptimize(type);
    benchmark::DoNotOptimize(payload[0]);
    benchmark::DoNotOptimize(length);
  }
  std::uint64_t frames = 0;
};

// Line noise without a single frame: every byte restarts the search for a start, the case in
// which clearing the payload at each restart would cost the most.
std::vector<std::uint8_t> GenerateNoise() {
  std::mt19937 random(1999);
  std::uniform_int_distribution<int> anyByteButEscape(0, 254);
  std::vector<std::uint8_t> stream(STREAM_BYTES);
  for (std::uint8_t& b : stream) {
    const int value = anyByteButEscape(random);
    b = static_cast<std::uint8_t>(value >= boardlink::FRAME_ESCAPE ? value + 1 : value);
  }
  return stream;
}

void DecodeWholeStream(benchmark::State& state, const std::vector<std::uint8_t>& stream) {
  static boardlink::BoardFrame frame;
  CountingSink sink;
  std::uint16_t decoderState = 0;

  for (auto _ : state) {
    // As the receive loop drives it: a byte is handed over only when the step asked for one.
    std::uint32_t bytesRead = 0;
    const std::uint8_t* last = stream.data();
    for (const std::uint8_t& byte : stream) {
      while (boardlink::DecodeStep(decoderState, frame, last, bytesRead, sink) == 0) {
      }
      last = &byte;
      bytesRead = 1;
    }
  }

  const double bytes = static_cast<double>(stream.size()) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["line_rate_multiple"] =
      benchmark::Counter(bytes / LINE_BYTES_PER_SECOND, benchmark::Counter::kIsRate);
  state.counters["frames_per_pass"] =
      static_cast<double>(sink.frames) / static_cast<double>(state.iterations());
}

void BM_DecodeStep_BoardSession(benchmark::State& state) { DecodeWholeStream(state, GenerateStream()); }
BENCHMARK(BM_DecodeStep_BoardSession)->Unit(benchmark::kMillisecond);

void BM_DecodeStep_NoiseOnly(benchmark::State& state) { DecodeWholeStream(state, GenerateNoise()); }
BENCHMARK(BM_DecodeStep_NoiseOnly)->Unit(benchmark::kMillisecond);

}  // namespace
