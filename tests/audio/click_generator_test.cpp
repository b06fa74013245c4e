// The click generator fed through a scripted device: what it plays at each level and for each
// click file, how often it clicks, how it stops, and what it tells the user when it cannot play.
#include "audio/click_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "generator_fixture.h"

namespace {

using audio_test::Block;
using audio_test::Bytes;
using audio_test::ClickFile;
using audio_test::DeviceScript;
using audio_test::SilentClickData;
using audio_test::UniformClickData;

using ClickGeneratorTest = audio_test::GeneratorFixture;

// A click like a real one: a sharp swing that rings down.
Bytes RingingClickData() {
  Bytes data(256);
  for (std::size_t k = 0; k < data.size(); ++k) {
    const double swing = 110.0 * std::exp(-static_cast<double>(k) / 24.0) * std::sin(static_cast<double>(k) * 0.9);
    data[k] = static_cast<std::uint8_t>(128 + std::lround(swing));
  }
  return data;
}

// The constant a click settles to once every entry of the ring holds a pulse.
int SettledValue(const Bytes& data) {
  int sum = 128;
  for (std::uint8_t byte : data) sum += (byte - 128) / 10;
  return std::clamp(sum, 0, 255);
}

TEST_F(ClickGeneratorTest, OutputAtEachLevelAndForEachClickFile) {
  struct Probe {
    std::size_t sample;
    int value;
  };
  struct Case {
    const char* what;
    Bytes data;
    std::int16_t level;
    std::vector<Probe> probes;
    std::size_t settledFrom;  // every sample from here on has the settled value
    int settled;
  };
  const Bytes ringing = RingingClickData();
  // At -23 dBm and above every block carries a pulse, so the output does not depend on the draws.
  const Case cases[] = {
      {"-90 dBm never pulses", ringing, -90, {}, 0, 128},
      {"nor does a level below it", ringing, -100, {}, 0, 128},
      {"an all-128 click is silent while clicking most", SilentClickData(), -30, {}, 0, 128},
      {"and while pulsing always", SilentClickData(), -23, {}, 0, 128},
      // Tap 0 reads the value pushed 1022 samples earlier.
      {"a byte 255 first is a tap of 12", SilentClickData({{0, 255}}), -23, {{1021, 128}}, 1022, 140},
      {"a byte 0 first is a tap of -12", SilentClickData({{0, 0}}), -23, {{1021, 128}}, 1022, 116},
      {"sums above 255 give 255", UniformClickData(255), -23, {{0, 140}, {9, 248}}, 10, 255},
      {"sums below 0 give 0", UniformClickData(0), -23, {{0, 116}, {9, 8}}, 10, 0},
      {"a click settles to a constant once the ring is full of pulses", ringing, -20, {}, 1024, SettledValue(ringing)},
  };
  constexpr std::size_t BLOCKS = 8;
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> out = PlayBlocks(c.data, c.level, BLOCKS);
    ASSERT_EQ(out.size(), BLOCKS * audio::CLICK_BLOCK_SAMPLES) << c.what;
    for (const Probe& p : c.probes) EXPECT_EQ(out[p.sample], p.value) << c.what << ", sample " << p.sample;
    for (std::size_t n = c.settledFrom; n < out.size(); ++n) ASSERT_EQ(out[n], c.settled) << c.what << ", sample " << n;
  }
}

TEST_F(ClickGeneratorTest, ARealClickIsHeardWhenThePulsesStart) {
  const std::vector<std::uint8_t> out = PlayBlocks(RingingClickData(), -23, 1);
  EXPECT_NE(std::ranges::count(out, 128), static_cast<std::ptrdiff_t>(out.size()));
}

TEST_F(ClickGeneratorTest, PulseDensityFollowsTheLevel) {
  // Tap 2 alone is 1, and it reads the value just pushed: a block with a pulse is all 129, one
  // without all 128.
  const Bytes marker = SilentClickData({{2, 138}});
  struct Case {
    std::int16_t level;
    int pulsingDraws;    // of 32768
    std::size_t blocks;  // more where pulses are rare
  };
  const Case cases[] = {{-89, 296, 4000}, {-60, 14564, 1000}, {-30, 29324, 1000}};
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> out = PlayBlocks(marker, c.level, c.blocks);
    ASSERT_EQ(out.size(), c.blocks * audio::CLICK_BLOCK_SAMPLES);
    std::size_t pulses = 0;
    for (std::size_t block = 0; block < c.blocks; ++block) {
      const auto first = out.begin() + static_cast<std::ptrdiff_t>(block * audio::CLICK_BLOCK_SAMPLES);
      const auto last = first + audio::CLICK_BLOCK_SAMPLES;
      ASSERT_TRUE(*first == 128 || *first == 129) << c.level << ", block " << block;
      ASSERT_EQ(std::count(first, last, *first), static_cast<std::ptrdiff_t>(audio::CLICK_BLOCK_SAMPLES));
      pulses += *first == 129 ? 1 : 0;
    }
    const double p = c.pulsingDraws / 32768.0;
    const auto blocks = static_cast<double>(c.blocks);
    const double expected = blocks * p;
    const double sigma = std::sqrt(blocks * p * (1 - p));
    // Seeded, so the count is the same at every run; the bound says it is a fair one.
    EXPECT_NEAR(static_cast<double>(pulses), expected, 4 * sigma) << c.level << " dBm";
  }
}

TEST_F(ClickGeneratorTest, LeavingTheScreenLetsTheWrittenBlockPlayOutAndWritesNoOther) {
  DeviceScript script;
  script.autoplayBlocks = 3;
  Start(ClickFile(RingingClickData()), script);
  generator->SetLevel(-30);
  generator->GeigerClickEvent().Set();
  // Three blocks played; the fourth is playing and the fifth is computed, waiting for it.
  ASSERT_TRUE(device->WaitForBlocks(4));
  generator->GeigerClickEvent().Reset();
  ASSERT_TRUE(device->PlayPendingBlock());
  ASSERT_TRUE(WaitForState(State::Waiting));
  EXPECT_EQ(device->Snapshot().blocks.size(), 4u);

  // Back on the screen, the clicks go on.
  generator->GeigerClickEvent().Set();
  EXPECT_TRUE(device->WaitForBlocks(5));
}

TEST_F(ClickGeneratorTest, NothingIsWrittenBeforeTheScreenIsShown) {
  Start(ClickFile(RingingClickData()));
  generator->SetLevel(-30);
  ASSERT_TRUE(WaitForState(State::Waiting));
  generator->Stop();
  EXPECT_EQ(generator->GetState(), State::Stopped);
  EXPECT_TRUE(device->Snapshot().blocks.empty());
}

TEST_F(ClickGeneratorTest, StopWakesTheThreadWhileItWaitsForTheDevice) {
  DeviceScript script;
  script.autoplayBlocks = 0;
  Start(ClickFile(RingingClickData()), script);
  generator->SetLevel(-30);
  generator->GeigerClickEvent().Set();
  ASSERT_TRUE(device->WaitForBlocks(1));
  generator->Stop();
  EXPECT_EQ(generator->GetState(), State::Stopped);
  generator->Stop();  // again: nothing left to do
  EXPECT_EQ(device->Snapshot().blocks.size(), 1u);
}

TEST_F(ClickGeneratorTest, OpensTheFirstDeviceThatTakesTheFilesFormatAtFullVolume) {
  DeviceScript script;
  script.deviceCount = 3;
  script.refusingDevices = {0};
  Start(ClickFile(RingingClickData(), {.samplesPerSec = 11025}), script);
  generator->GeigerClickEvent().Set();
  ASSERT_TRUE(device->WaitForBlocks(1));
  const auto record = device->Snapshot();
  EXPECT_EQ(record.openAttempts, (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(record.openedDevice, 1);
  EXPECT_EQ(record.format.samplesPerSec, 11025u);
  EXPECT_EQ(record.format.bitsPerSample, 8);
  EXPECT_EQ(record.format.channels, 1);
  EXPECT_EQ(record.volume, 0xFFFFFFFFu);
}

TEST_F(ClickGeneratorTest, WithoutADeviceItStaysSilentAndSaysNothing) {
  UseMessageBoxes();
  struct Case {
    const char* what;
    DeviceScript script;
    std::vector<unsigned> openAttempts;
  };
  const Case cases[] = {
      {"no device", {.deviceCount = 0}, {}},
      {"every device refuses", {.deviceCount = 2, .refusingDevices = {0, 1}}, {0, 1}},
      {"the header cannot be prepared", {.prepareResult = sound::MMSYSERR_INVALPARAM}, {0}},
  };
  for (const Case& c : cases) {
    Start(ClickFile(RingingClickData()), c.script);
    generator->GeigerClickEvent().Set();
    ASSERT_TRUE(WaitForState(State::Failed)) << c.what;
    EXPECT_EQ(device->Snapshot().openAttempts, c.openAttempts) << c.what;
    EXPECT_TRUE(app->Boxes().Snapshot().empty()) << c.what;
    generator->Stop();
    EXPECT_EQ(generator->GetState(), State::Failed) << c.what;
    EXPECT_TRUE(device->Snapshot().blocks.empty()) << c.what;
  }
}

TEST_F(ClickGeneratorTest, UnusableClickFileIsReportedOnceAndTheGeneratorStaysSilent) {
  UseMessageBoxes();
  Bytes cutShort = ClickFile(RingingClickData());
  cutShort.pop_back();
  struct Case {
    const char* what;
    std::optional<Bytes> file;
  };
  const Case cases[] = {
      {"missing", std::nullopt},
      {"255 data bytes", cutShort},
      {"stereo", ClickFile(Bytes(512, 128), {.channels = 2})},
      {"16-bit", ClickFile(Bytes(512, 128), {.bitsPerSample = 16})},
  };
  for (const Case& c : cases) {
    Start(c.file);
    generator->GeigerClickEvent().Set();
    const std::vector<window::MessageBoxInfo> boxes = WaitForBoxes(1);
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].text, "Unable to open geiger file") << c.what;
    EXPECT_EQ(boxes[0].caption, "File I/O Error") << c.what;
    EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"}) << c.what;
    EXPECT_EQ(app->Boxes().AnswerNewest("OK"), "") << c.what;
    ASSERT_TRUE(WaitForState(State::Failed)) << c.what;
    EXPECT_TRUE(app->Boxes().Snapshot().empty()) << c.what;
    EXPECT_TRUE(device->Snapshot().openAttempts.empty()) << c.what << ": no device opened";
  }
}

TEST_F(ClickGeneratorTest, FailedWriteIsReportedWithTheDevicesTextAndTheClicksGoOn) {
  UseMessageBoxes();
  DeviceScript script;
  script.writeResults = {sound::WAVERR_STILLPLAYING};
  script.errorText = "The sound buffer is still queued for playing.";
  Start(ClickFile(RingingClickData()), script);
  generator->SetLevel(-30);
  generator->GeigerClickEvent().Set();
  const std::vector<window::MessageBoxInfo> boxes = WaitForBoxes(1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The sound buffer is still queued for playing.");
  EXPECT_EQ(boxes[0].caption, "WaveOut Error");
  EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(app->Boxes().AnswerNewest("OK"), "");
  // The failed block never reached the device, so the next one does not wait for it.
  ASSERT_TRUE(device->WaitForBlocks(3));
  EXPECT_EQ(device->Snapshot().failedWrites, 1u);
  EXPECT_TRUE(app->Boxes().Snapshot().empty());
}

}  // namespace
