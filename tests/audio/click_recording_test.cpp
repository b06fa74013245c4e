// The click generator through the platform's own wave-output device into a WAV recording: what is
// recorded is exactly what the generator computed, and leaving the screen ends the recording after
// the block that was playing.
#include <gtest/gtest.h>

#include <chrono>

#include "audio/click_generator.h"
#include "generator_fixture.h"
#include "platform/sound/audio_backend.h"
#include "platform/sys/file_root.h"
#include "platform_sound/wav_file_reader.h"

namespace {

using namespace std::chrono_literals;
using audio_test::Bytes;

constexpr std::size_t HALF_BLOCK = audio::CLICK_BLOCK_SAMPLES / 2;
constexpr auto STEP_LIMIT = 30s;  // a safety net, not a measure

class ClickRecordingTest : public audio_test::GeneratorFixture {
 protected:
  void SetUp() override {
    audio_test::WriteBytes(clickPath, audio_test::ClickFile(ClickData()));
    sys::FileRoot::Instance().SetRoot(folder.Path());
    ASSERT_EQ(sound::SelectBackend("wav:" + recordingPath.string(), sound::Pace::Stepped).Reason(), "");
  }
  void TearDown() override {
    GeneratorFixture::TearDown();
    recorded.reset();
    sound::ShutdownBackend();
    sys::FileRoot::Instance().SetRoot({});
  }

  static Bytes ClickData() {
    Bytes data(256, 128);
    for (std::size_t k = 0; k < 32; ++k) data[k] = static_cast<std::uint8_t>(k % 4 < 2 ? 200 : 60);
    return data;
  }

  // The generator of the program: the click file under the root, the platform's device. Plays
  // blocks whole blocks at the level, then leaves the screen halfway through the next one and lets
  // it end; returns what was recorded.
  sound_test::Recording Record(std::int16_t level, std::size_t blocks) {
    recorded = std::make_unique<audio::ClickGenerator>(audio::ClickGenerator::Settings{{}, nullptr, audio_test::SEED});
    recorded->SetLevel(level);
    recorded->GeigerClickEvent().Set();
    for (std::size_t n = 0; n < blocks; ++n)
      EXPECT_EQ(sound::StepPlayback(audio::CLICK_BLOCK_SAMPLES, STEP_LIMIT), audio::CLICK_BLOCK_SAMPLES);
    EXPECT_EQ(sound::StepPlayback(HALF_BLOCK, STEP_LIMIT), HALF_BLOCK);
    recorded->GeigerClickEvent().Reset();
    EXPECT_EQ(sound::StepPlayback(HALF_BLOCK, STEP_LIMIT), HALF_BLOCK);
    EXPECT_TRUE(audio_test::Eventually([&] { return recorded->GetState() == State::Waiting; }));
    recorded->Stop();
    EXPECT_TRUE(sound::WaitUntilSilent(STEP_LIMIT));
    sound::ShutdownBackend();
    return sound_test::ReadRecording(recordingPath.string());
  }

  std::filesystem::path recordingPath = folder.Path() / "recording.wav";
  std::unique_ptr<audio::ClickGenerator> recorded;
};

TEST_F(ClickRecordingTest, RecordingHoldsExactlyTheComputedBlocksUpToTheOneThatWasPlaying) {
  constexpr std::size_t BLOCKS = 24;
  const std::vector<std::uint8_t> computed = PlayBlocks(ClickData(), -60, BLOCKS + 1);
  ASSERT_NE(std::ranges::count(computed, 128), static_cast<std::ptrdiff_t>(computed.size())) << "no click to hear";

  const sound_test::Recording recording = Record(-60, BLOCKS);
  ASSERT_EQ(recording.error, "");
  ASSERT_EQ(recording.samples.size(), computed.size());
  // 22050 Hz 8-bit samples are recorded at the same rate, 16 bits wide.
  for (std::size_t n = 0; n < computed.size(); ++n)
    ASSERT_EQ(recording.samples[n], (computed[n] - 128) * 256) << "sample " << n;
}

TEST_F(ClickRecordingTest, AtMinus90DbmOnlySilenceIsRecorded) {
  constexpr std::size_t BLOCKS = 16;
  const sound_test::Recording recording = Record(-90, BLOCKS);
  ASSERT_EQ(recording.error, "");
  ASSERT_EQ(recording.samples.size(), (BLOCKS + 1) * audio::CLICK_BLOCK_SAMPLES);
  EXPECT_EQ(std::ranges::count(recording.samples, 0), static_cast<std::ptrdiff_t>(recording.samples.size()));
}

}  // namespace
