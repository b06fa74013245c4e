// A click generator on a click file in a folder of its own, playing into a scripted device, with
// the waits its tests need. Message boxes are seen only once UseMessageBoxes made an App.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "audio/click_generator.h"
#include "click_file_bytes.h"
#include "platform/window/app.h"
#include "platform/window/automation.h"
#include "platform/window/message_box.h"
#include "platform/window/message_box_list.h"
#include "platform_sys/temp_folder.h"
#include "scripted_wave_device.h"

namespace audio_test {

inline constexpr std::uint32_t SEED = 20261218;

// Waits for what another thread does, polling; the limit is only there so a broken generator fails
// the test instead of hanging it.
template <class Condition>
bool Eventually(Condition condition) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::yield();
  }
  return true;
}

class GeneratorFixture : public ::testing::Test {
 protected:
  using State = audio::ClickGenerator::State;

  void TearDown() override {
    if (!generator) return;
    generator->Stop();
    EXPECT_EQ(device->Snapshot().writesWhileQueued, 0u) << "a block was written while the one before still played";
  }

  // Starts a generator on a click file holding fileBytes (none: no file at all).
  void Start(const std::optional<Bytes>& fileBytes, DeviceScript script = {}) {
    generator.reset();
    std::filesystem::remove(clickPath);
    if (fileBytes) WriteBytes(clickPath, *fileBytes);
    auto owned = std::make_unique<ScriptedWaveDevice>(std::move(script));
    device = owned.get();
    generator = std::make_unique<audio::ClickGenerator>(
        audio::ClickGenerator::Settings{clickPath, std::move(owned), SEED, &messageBoxes});
  }

  // Shows the geiger screen at level until blocks blocks have been written, then stops; returns
  // their samples, one after another.
  std::vector<std::uint8_t> PlayBlocks(const Bytes& clickData, std::int16_t level, std::size_t blocks) {
    DeviceScript script;
    script.autoplayBlocks = blocks;
    Start(ClickFile(clickData), script);
    generator->SetLevel(level);
    generator->GeigerClickEvent().Set();
    EXPECT_TRUE(device->WaitForBlocks(blocks));
    generator->Stop();
    std::vector<std::uint8_t> samples;
    const std::vector<Block> written = device->Snapshot().blocks;
    for (std::size_t n = 0; n < blocks && n < written.size(); ++n)
      samples.insert(samples.end(), written[n].begin(), written[n].end());
    return samples;
  }

  bool WaitForState(State state) {
    return Eventually([&] { return generator->GetState() == state; });
  }

  void UseMessageBoxes() { app = std::make_unique<window::App>(); }

  std::vector<window::MessageBoxInfo> WaitForBoxes(std::size_t count) {
    std::vector<window::MessageBoxInfo> boxes;
    Eventually([&] {
      boxes = app->Boxes().Snapshot();
      return boxes.size() >= count;
    });
    return boxes;
  }

  // The generator's failures shown as the program shows them.
  window::MessageBoxReport messageBoxes;
  kq3test::TempFolder folder;
  std::filesystem::path clickPath = folder.Path() / "windows" / "spike.wav";
  // Before the generator, so that it outlives the generator's thread and the boxes it shows.
  std::unique_ptr<window::App> app;
  std::unique_ptr<audio::ClickGenerator> generator;
  ScriptedWaveDevice* device = nullptr;  // owned by the generator
};

}  // namespace audio_test
