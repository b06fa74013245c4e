// A real click generator for the geiger screen's tests: a click file of its own in a temporary
// folder, a scripted device that keeps every block written and plays as many as the test allows,
// and a fixed seed, with the clicks a frame hands the geiger screen (Clicks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/screen_collaborators.h"
#include "audio/click_file_bytes.h"
#include "audio/click_generator.h"
#include "audio/scripted_wave_device.h"
#include "support/analyzer_process.h"

namespace geiger_test {

class ScriptedGenerator {
 public:
  explicit ScriptedGenerator(const audio_test::Bytes& clickData, std::size_t autoplayBlocks = SIZE_MAX) {
    const std::filesystem::path clickPath = folder_.Path() / "windows" / "spike.wav";
    audio_test::WriteBytes(clickPath, audio_test::ClickFile(clickData));
    audio_test::DeviceScript script;
    script.autoplayBlocks = autoplayBlocks;
    auto device = std::make_unique<audio_test::ScriptedWaveDevice>(std::move(script));
    device_ = device.get();
    generator_ = std::make_unique<audio::ClickGenerator>(
        audio::ClickGenerator::Settings{clickPath, std::move(device), kSeed});
    clicks_ = std::make_unique<app::ScreenServices>(generator_.get(), nullptr, nullptr);
  }
  ~ScriptedGenerator() { generator_->Stop(); }
  ScriptedGenerator(const ScriptedGenerator&) = delete;
  ScriptedGenerator& operator=(const ScriptedGenerator&) = delete;

  audio::ClickGenerator& Generator() { return *generator_; }
  ui::GeigerClicks& Clicks() { return *clicks_; }
  audio_test::ScriptedWaveDevice& Device() { return *device_; }

  // The samples of the first `blocks` blocks written, one after another.
  std::vector<std::uint8_t> Samples(std::size_t blocks) const {
    std::vector<std::uint8_t> samples;
    const std::vector<audio_test::Block> written = device_->Snapshot().blocks;
    for (std::size_t n = 0; n < blocks && n < written.size(); ++n)
      samples.insert(samples.end(), written[n].begin(), written[n].end());
    return samples;
  }

 private:
  static constexpr std::uint32_t kSeed = 20261218;

  kq3test::TempFolder folder_;
  std::unique_ptr<audio::ClickGenerator> generator_;
  std::unique_ptr<app::ScreenServices> clicks_;
  audio_test::ScriptedWaveDevice* device_ = nullptr;  // owned by the generator
};

}  // namespace geiger_test
