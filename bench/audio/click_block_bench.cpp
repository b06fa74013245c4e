// One block of clicks must be computed in less time than the device takes to play the block
// before it, since only one block is queued at a time. This measures the computation (the draw,
// 256 pushes and 256 filtered samples) and reports it as a share of the playing time of 256
// samples: "percent_of_playing_time" far below 100 leaves the generator thread mostly asleep.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>

#include "audio/click_density.h"
#include "audio/click_filter.h"
#include "audio/click_random.h"

namespace {

// A click like the shipped one: a sharp swing that dies away, so every tap does real work.
audio::ClickShape DecayingClick() {
  audio::ClickShape shape{};
  for (std::size_t k = 0; k < shape.size(); ++k) {
    const int swing = (k % 8 < 4 ? 127 : -128) * static_cast<int>(shape.size() - k) / static_cast<int>(shape.size());
    shape[k] = static_cast<std::int8_t>(swing);
  }
  return shape;
}

void ComputeOneBlock(benchmark::State& state) {
  const auto sampleRate = static_cast<double>(state.range(0));
  const std::int16_t level = -60;  // pulses in about half the blocks: clicks start and stop often
  audio::ClickFilter filter(DecayingClick());
  audio::ClickRandom random(1);
  std::array<std::uint8_t, audio::CLICK_BLOCK_SAMPLES> block{};
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    filter.ComputeBlock(audio::BlockCarriesPulse(random.Next(), level), block);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  const double playingSeconds = static_cast<double>(audio::CLICK_BLOCK_SAMPLES) / sampleRate;
  constexpr double PERCENT = 100.0;
  state.counters["percent_of_playing_time"] =
      PERCENT * elapsed.count() / (static_cast<double>(state.iterations()) * playingSeconds);
  state.counters["block_playing_us"] = playingSeconds * 1e6;
}

// 22050 Hz is the analyzer's own rate; 44100 Hz halves the time the device takes per block.
BENCHMARK(ComputeOneBlock)->Arg(11025)->Arg(22050)->Arg(44100)->UseRealTime();

}  // namespace
