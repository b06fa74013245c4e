// Sound through the whole stack: PlayWave and the wave-output device into a real backend, most of
// them recorded by wav:FILE and read back. The stepped pace makes every test exact: the test says
// how many samples may play, and when StepPlayback returns they have.
#include "platform/sound/audio_backend.h"
#include "platform/sound/play_wave.h"
#include "platform/sound/sample_conversion.h"
#include "platform/sound/wave_out.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/res/resources.h"
#include "wav_file_reader.h"
#include "wave_bytes.h"

namespace {

using namespace std::chrono_literals;
using Samples = std::vector<std::int16_t>;

// Long enough for any machine; a passing test never waits for it.
constexpr auto WAIT = 10s;
// How long a step waits when the test expects nothing more to play.
constexpr auto NOTHING_MORE = 50ms;

constexpr sound::PcmWaveFormat EIGHT_BIT_MONO{sound::WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8};

Samples Converted(res::Bytes wavFile) {
  const sys::Result<sound::WaveSound> wave = sound::ParseWave(wavFile);
  EXPECT_EQ(wave.Reason(), "");
  return wave ? sound::ConvertToOutput(wave->format, wave->samples) : Samples{};
}

Samples Concat(Samples a, const Samples& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Samples Slice(const Samples& s, std::size_t from, std::size_t to) {
  return {s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to)};
}

// The sample value the output holds for an 8-bit input byte.
std::int16_t Widened(std::uint8_t b) { return static_cast<std::int16_t>((b - 128) * 256); }

// Counts completions and lets a test wait for them.
class Completions {
 public:
  std::function<void()> Callback() {
    return [this] {
      std::lock_guard lock(mutex_);
      ++count_;
      changed_.notify_all();
    };
  }
  int Count() {
    std::lock_guard lock(mutex_);
    return count_;
  }
  bool WaitFor(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, WAIT, [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

// One block of the device's data with its header, prepared, as the click generator keeps it.
struct Block {
  explicit Block(std::size_t size) : bytes(size, 128) {
    header.data = bytes.data();
    header.bufferLength = static_cast<std::uint32_t>(size);
  }
  void Fill(std::uint8_t first) {
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  }
  Samples Expected() const {
    Samples out;
    for (std::uint8_t b : bytes) out.push_back(Widened(b));
    return out;
  }
  bool Done() const { return header.flags.load() & sound::WHDR_DONE; }

  std::vector<std::uint8_t> bytes;
  sound::WaveHeader header;
};

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whatever an earlier test of this process left playing plays out here, unheard.
    ASSERT_EQ(sound::SelectBackend("none", sound::Pace::Fast).Reason(), "");
    ASSERT_TRUE(sound::WaitUntilSilent(WAIT));
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("playback_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "out.wav").string();
  }
  void TearDown() override {
    sound::ShutdownBackend();
    std::filesystem::remove_all(folder_);
  }

  void Record(sound::Pace pace = sound::Pace::Stepped) {
    ASSERT_EQ(sound::SelectBackend("wav:" + path_, pace).Reason(), "");
  }
  // Closes the recording and reads it back.
  Samples Recorded() {
    EXPECT_EQ(sound::SelectBackend("none", sound::Pace::Fast).Reason(), "");
    const sound_test::Recording recording = sound_test::ReadRecording(path_);
    EXPECT_EQ(recording.error, "");
    return recording.samples;
  }
  void OpenDevice(sound::WaveOut& device, Completions& completions) {
    ASSERT_EQ(device.Open(0, EIGHT_BIT_MONO, completions.Callback()), sound::MMSYSERR_NOERROR);
  }

  std::filesystem::path folder_;
  std::string path_;
};

TEST_F(PlaybackTest, PlayWaveOfAResourceIsRecorded) {
  Record();
  const Samples beep = Converted(res::FindWave("testbeep"));
  ASSERT_EQ(beep.size(), 2204u);  // 1102 samples at 11025 Hz
  EXPECT_EQ(beep[0], Widened(200));
  ASSERT_TRUE(sound::PlayWave(res::FindWave("TESTBEEP")));
  EXPECT_EQ(sound::StepPlayback(beep.size(), WAIT), beep.size());
  EXPECT_EQ(sound::StepPlayback(1, NOTHING_MORE), 0u);
  EXPECT_EQ(Recorded(), beep);
}

TEST_F(PlaybackTest, ASecondPlayWaveCutsOffTheFirst) {
  Record();
  const Samples beep = Converted(res::FindWave("testbeep"));
  const Samples sweep = Converted(res::FindWave("sweep"));
  ASSERT_TRUE(sound::PlayWave(res::FindWave("testbeep")));
  EXPECT_EQ(sound::StepPlayback(100, WAIT), 100u);
  ASSERT_TRUE(sound::PlayWave(res::FindWave("sweep")));
  EXPECT_EQ(sound::StepPlayback(sweep.size(), WAIT), sweep.size());
  // The rest of the beep never plays.
  EXPECT_EQ(sound::StepPlayback(1, NOTHING_MORE), 0u);
  EXPECT_EQ(Recorded(), Concat(Slice(beep, 0, 100), sweep));
}

TEST_F(PlaybackTest, AMalformedWaveIsRefusedAndTheSoundPlayingGoesOn) {
  Record();
  const Samples beep = Converted(res::FindWave("testbeep"));
  ASSERT_TRUE(sound::PlayWave(res::FindWave("testbeep")));
  EXPECT_EQ(sound::StepPlayback(100, WAIT), 100u);
  const sound_test::Bytes notPcm = sound_test::Riff(
      {sound_test::Chunk("fmt ", sound_test::FmtBody(3, 1, 22050, 32)), sound_test::Chunk("data", {0, 0, 0, 0})});
  EXPECT_FALSE(sound::PlayWave(notPcm));
  EXPECT_FALSE(sound::PlayWave({}));  // what a missing resource gives
  EXPECT_FALSE(sound::PlayWave(res::FindBitmap(9001)));
  EXPECT_EQ(sound::StepPlayback(beep.size() - 100, WAIT), beep.size() - 100);
  EXPECT_EQ(Recorded(), beep);
}

TEST_F(PlaybackTest, WaveOutBlocksAreDoneWhenPlayedAndRecordedAsWritten) {
  Record();
  Completions completions;
  sound::WaveOut device;
  OpenDevice(device, completions);
  ASSERT_EQ(device.SetVolume(0xFFFFFFFF), sound::MMSYSERR_NOERROR);
  Block block(256);
  ASSERT_EQ(device.PrepareHeader(block.header), sound::MMSYSERR_NOERROR);

  block.Fill(0);
  const Samples first = block.Expected();
  ASSERT_EQ(device.Write(block.header), sound::MMSYSERR_NOERROR);
  EXPECT_TRUE(block.header.flags.load() & sound::WHDR_INQUEUE);
  EXPECT_EQ(sound::StepPlayback(128, WAIT), 128u);
  EXPECT_FALSE(block.Done()) << "half played";
  EXPECT_EQ(completions.Count(), 0);
  EXPECT_EQ(sound::StepPlayback(128, WAIT), 128u);
  EXPECT_TRUE(block.Done());
  EXPECT_FALSE(block.header.flags.load() & sound::WHDR_INQUEUE);
  EXPECT_EQ(completions.Count(), 1);

  // The same header again, as the click generator reuses its one buffer.
  block.Fill(100);
  const Samples second = block.Expected();
  ASSERT_EQ(device.Write(block.header), sound::MMSYSERR_NOERROR);
  EXPECT_FALSE(block.Done()) << "Write clears the done flag";
  EXPECT_EQ(sound::StepPlayback(256, WAIT), 256u);
  EXPECT_TRUE(block.Done());
  EXPECT_EQ(completions.Count(), 2);
  EXPECT_EQ(Recorded(), Concat(first, second));
}

TEST_F(PlaybackTest, PlayWaveMixesWithWaveOutBlocks) {
  Record();
  Completions completions;
  sound::WaveOut device;
  OpenDevice(device, completions);
  Block block(256);
  ASSERT_EQ(device.PrepareHeader(block.header), sound::MMSYSERR_NOERROR);
  std::fill(block.bytes.begin(), block.bytes.end(), std::uint8_t{129});  // +256 throughout
  const Samples sweep = Converted(res::FindWave("sweep"));
  ASSERT_TRUE(sound::PlayWave(res::FindWave("sweep")));
  ASSERT_EQ(device.Write(block.header), sound::MMSYSERR_NOERROR);
  EXPECT_EQ(sound::StepPlayback(sweep.size(), WAIT), sweep.size());
  Samples expected = sweep;
  for (std::size_t i = 0; i < 256; ++i) expected[i] = static_cast<std::int16_t>(std::min(32767, expected[i] + 256));
  EXPECT_EQ(Recorded(), expected);
}

// The click generator's way of working, on a thread of its own: write a block, wait for its done
// flag, write the next. At the fast pace the blocks follow each other in the file without gaps.
TEST_F(PlaybackTest, AWriterThatWaitsForEachBlockIsRecordedWithoutGaps) {
  Record(sound::Pace::Fast);
  constexpr int BLOCKS = 40;
  Completions completions;
  sound::WaveOut device;
  OpenDevice(device, completions);
  Samples expected;
  std::thread writer([&] {
    Block block(256);
    ASSERT_EQ(device.PrepareHeader(block.header), sound::MMSYSERR_NOERROR);
    for (int n = 0; n < BLOCKS; ++n) {
      block.Fill(static_cast<std::uint8_t>(n * 7));
      expected = Concat(expected, block.Expected());
      ASSERT_EQ(device.Write(block.header), sound::MMSYSERR_NOERROR);
      ASSERT_TRUE(completions.WaitFor(n + 1));
      ASSERT_TRUE(block.Done());
    }
  });
  writer.join();
  EXPECT_TRUE(sound::WaitUntilSilent(WAIT));
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(PlaybackTest, SoundCarriesOnIntoANewBackend) {
  Record();
  const Samples beep = Converted(res::FindWave("testbeep"));
  ASSERT_TRUE(sound::PlayWave(res::FindWave("testbeep")));
  EXPECT_EQ(sound::StepPlayback(100, WAIT), 100u);
  const std::string secondPath = (folder_ / "second.wav").string();
  ASSERT_EQ(sound::SelectBackend("wav:" + secondPath, sound::Pace::Stepped).Reason(), "");
  EXPECT_EQ(sound::StepPlayback(beep.size() - 100, WAIT), beep.size() - 100);
  EXPECT_EQ(Recorded(), Slice(beep, 0, 100));
  const sound_test::Recording second = sound_test::ReadRecording(secondPath);
  EXPECT_EQ(second.error, "");
  EXPECT_EQ(second.samples, Slice(beep, 100, beep.size()));
}

TEST_F(PlaybackTest, ClosingTheDeviceFinishesItsQueuedBlocks) {
  Record();
  Completions completions;
  auto device = std::make_unique<sound::WaveOut>();
  OpenDevice(*device, completions);
  auto block = std::make_unique<Block>(256);
  ASSERT_EQ(device->PrepareHeader(block->header), sound::MMSYSERR_NOERROR);
  ASSERT_EQ(device->Write(block->header), sound::MMSYSERR_NOERROR);
  EXPECT_EQ(sound::StepPlayback(100, WAIT), 100u);
  EXPECT_EQ(device->Close(), sound::MMSYSERR_NOERROR);
  EXPECT_TRUE(block->Done());
  EXPECT_EQ(completions.Count(), 1);
  // Nothing of the device is left behind: its header may go, and nothing more plays.
  block.reset();
  device.reset();
  EXPECT_EQ(sound::StepPlayback(1, NOTHING_MORE), 0u);
  EXPECT_EQ(Recorded().size(), 100u);
}

// "none" keeps real time and "sdl" plays at the device's pace; either way blocks come back done.
// SDL's dummy audio driver stands in for a sound card, with SDL's own audio thread.
TEST_F(PlaybackTest, BlocksComeBackDoneFromTheRealTimeBackends) {
  for (const char* backend : {"none", "sdl"}) {
    if (std::string(backend) == "sdl") setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(sound::SelectBackend(backend).Reason(), "") << backend;
    Completions completions;
    sound::WaveOut device;
    OpenDevice(device, completions);
    Block block(256);
    ASSERT_EQ(device.PrepareHeader(block.header), sound::MMSYSERR_NOERROR);
    for (int n = 1; n <= 3; ++n) {
      ASSERT_EQ(device.Write(block.header), sound::MMSYSERR_NOERROR) << backend;
      ASSERT_TRUE(completions.WaitFor(n)) << backend;
      EXPECT_TRUE(block.Done()) << backend;
    }
    ASSERT_TRUE(sound::PlayWave(res::FindWave("sweep")));
    EXPECT_TRUE(sound::WaitUntilSilent(WAIT)) << backend;
  }
}

TEST_F(PlaybackTest, AWavFileThatCannotBeCreatedIsReportedAndTimeGoesOn) {
  const std::string error = sound::SelectBackend("wav:" + (folder_ / "missing" / "out.wav").string()).Reason();
  EXPECT_EQ(error.rfind("cannot create ", 0), 0u) << error;
  // Sound still goes somewhere: a writer waiting for its block is not left hanging.
  Completions completions;
  sound::WaveOut device;
  OpenDevice(device, completions);
  Block block(64);
  ASSERT_EQ(device.PrepareHeader(block.header), sound::MMSYSERR_NOERROR);
  ASSERT_EQ(device.Write(block.header), sound::MMSYSERR_NOERROR);
  EXPECT_TRUE(completions.WaitFor(1));
}

TEST(AudioBackendText, IsParsed) {
  struct Case {
    const char* text;
    const char* error;
    sound::BackendKind kind;
    const char* path;
  };
  const Case cases[] = {
      {"sdl", "", sound::BackendKind::Sdl, ""},
      {"none", "", sound::BackendKind::None, ""},
      {"wav:out.wav", "", sound::BackendKind::Wav, "out.wav"},
      {"wav:/tmp/a b:c.wav", "", sound::BackendKind::Wav, "/tmp/a b:c.wav"},
      {"wav:", "audio output must be sdl, none or wav:FILE, not 'wav:'", sound::BackendKind::None, ""},
      {"wav", "audio output must be sdl, none or wav:FILE, not 'wav'", sound::BackendKind::None, ""},
      {"", "audio output must be sdl, none or wav:FILE, not ''", sound::BackendKind::None, ""},
      {"SDL", "audio output must be sdl, none or wav:FILE, not 'SDL'", sound::BackendKind::None, ""},
      {"sdl ", "audio output must be sdl, none or wav:FILE, not 'sdl '", sound::BackendKind::None, ""},
      {"alsa", "audio output must be sdl, none or wav:FILE, not 'alsa'", sound::BackendKind::None, ""},
  };
  for (const Case& c : cases) {
    const sys::Result<sound::BackendSpec> spec = sound::ParseBackendSpec(c.text);
    EXPECT_EQ(spec.Reason(), c.error) << c.text;
    if (*c.error != '\0') {
      EXPECT_EQ(sound::SelectBackend(c.text).Reason(), c.error) << c.text;
      continue;
    }
    EXPECT_EQ(spec->kind, c.kind) << c.text;
    EXPECT_EQ(spec->wavPath, c.path) << c.text;
  }
}

}  // namespace
