// The wave-output device's result codes: every call refuses what it cannot do and says why.
#include "platform/sound/wave_out.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/sound/audio_backend.h"

namespace {

using namespace std::chrono_literals;
using sound::MmResult;
using sound::PcmWaveFormat;

// The fields are the tag, the channels, the frames per second, the bytes per second, the bytes per
// frame and the bits per sample. One 8-bit channel makes a frame one byte, so both rates are
// 22050.
constexpr PcmWaveFormat EIGHT_BIT_MONO{sound::WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8};

class WaveOutTest : public ::testing::Test {
 protected:
  // Stepped, so that a written block stays queued until the test lets it play.
  void SetUp() override { ASSERT_EQ(sound::SelectBackend("none", sound::Pace::Stepped).Reason(), ""); }
  // Runs after the test body has ended, so a device declared in the body is already destroyed when
  // the backend shuts down.
  void TearDown() override { sound::ShutdownBackend(); }
};

TEST_F(WaveOutTest, ThereIsOneDevice) { EXPECT_EQ(sound::WaveOut::GetNumDevs(), 1u); }

TEST_F(WaveOutTest, OpenRefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    unsigned device;
    PcmWaveFormat format;
    MmResult result;
  };
  // Each refused format is wrong in one respect while its other fields agree. In the last row two
  // 8-bit channels take 2 bytes a frame and 22050 * 2 = 44100 bytes a second is right, so only the
  // alignment of 1 is off.
  const Case cases[] = {
      {"8-bit mono", 0, EIGHT_BIT_MONO, sound::MMSYSERR_NOERROR},
      {"16-bit stereo at 44100 Hz", 0, {1, 2, 44100, 176400, 4, 16}, sound::MMSYSERR_NOERROR},
      {"the second device", 1, EIGHT_BIT_MONO, sound::MMSYSERR_BADDEVICEID},
      {"not PCM", 0, {2, 1, 22050, 22050, 1, 8}, sound::WAVERR_BADFORMAT},
      {"12-bit", 0, {1, 1, 22050, 44100, 2, 12}, sound::WAVERR_BADFORMAT},
      {"rate 0", 0, {1, 1, 0, 0, 1, 8}, sound::WAVERR_BADFORMAT},
      {"wrong block alignment", 0, {1, 2, 22050, 44100, 1, 8}, sound::WAVERR_BADFORMAT},
  };
  for (const Case& c : cases) {
    // A new device each turn, because one left open by an accepted row would answer
    // MMSYSERR_ALLOCATED to the next.
    sound::WaveOut device;
    EXPECT_EQ(device.Open(c.device, c.format, {}), c.result) << c.what;
  }
}

TEST_F(WaveOutTest, CallsNeedAnOpenDeviceAndAPreparedHeader) {
  std::uint8_t data[16] = {};
  sound::WaveHeader header;
  header.data = data;
  header.bufferLength = sizeof data;
  sound::WaveOut device;
  // The header has data and a length, so what these calls refuse is the closed device. Write
  // checks the device before the header: the same unprepared header gets WAVERR_UNPREPARED once
  // the device is open.
  EXPECT_EQ(device.SetVolume(0xFFFFFFFF), sound::MMSYSERR_INVALHANDLE);
  EXPECT_EQ(device.PrepareHeader(header), sound::MMSYSERR_INVALHANDLE);
  EXPECT_EQ(device.Write(header), sound::MMSYSERR_INVALHANDLE);
  EXPECT_EQ(device.Close(), sound::MMSYSERR_INVALHANDLE);

  ASSERT_EQ(device.Open(0, EIGHT_BIT_MONO, {}), sound::MMSYSERR_NOERROR);
  EXPECT_EQ(device.Open(0, EIGHT_BIT_MONO, {}), sound::MMSYSERR_ALLOCATED);
  EXPECT_EQ(device.Write(header), sound::WAVERR_UNPREPARED);

  sound::WaveHeader noData;
  noData.bufferLength = 16;
  EXPECT_EQ(device.PrepareHeader(noData), sound::MMSYSERR_INVALPARAM);
  sound::WaveHeader noLength;
  noLength.data = data;
  EXPECT_EQ(device.PrepareHeader(noLength), sound::MMSYSERR_INVALPARAM);

  ASSERT_EQ(device.PrepareHeader(header), sound::MMSYSERR_NOERROR);
  EXPECT_TRUE(header.flags.load() & sound::WHDR_PREPARED);
  ASSERT_EQ(device.Write(header), sound::MMSYSERR_NOERROR);
  // Queued and not yet played: the header may not be written or prepared again.
  EXPECT_EQ(device.Write(header), sound::WAVERR_STILLPLAYING);
  EXPECT_EQ(device.PrepareHeader(header), sound::WAVERR_STILLPLAYING);
  // At one byte a frame the 16-byte block is 16 frames, so this step plays it to its end and
  // WHDR_DONE is set.
  EXPECT_EQ(sound::StepPlayback(16, 10s), 16u);
  EXPECT_TRUE(header.flags.load() & sound::WHDR_DONE);
  // A played header stays prepared and can be queued again as it is. No step follows, so Close
  // succeeds with this block still waiting.
  EXPECT_EQ(device.Write(header), sound::MMSYSERR_NOERROR);

  EXPECT_EQ(device.Close(), sound::MMSYSERR_NOERROR);
  EXPECT_EQ(device.Close(), sound::MMSYSERR_INVALHANDLE);
  // Closed, it can be opened again.
  EXPECT_EQ(device.Open(0, EIGHT_BIT_MONO, {}), sound::MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, EveryResultHasItsOwnText) {
  const MmResult results[] = {sound::MMSYSERR_NOERROR,    sound::MMSYSERR_BADDEVICEID, sound::MMSYSERR_ALLOCATED,
                              sound::MMSYSERR_INVALHANDLE, sound::MMSYSERR_INVALPARAM,  sound::WAVERR_BADFORMAT,
                              sound::WAVERR_STILLPLAYING,  sound::WAVERR_UNPREPARED};
  // A set drops duplicates, so two results sharing a text would leave fewer texts than results.
  std::set<std::string> texts;
  for (MmResult result : results) {
    const std::string text = sound::WaveOut::GetErrorText(result);
    EXPECT_FALSE(text.empty()) << result;
    // The click generator shows at most 256 characters of it.
    EXPECT_LT(text.size(), 256u) << result;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), std::size(results));
  EXPECT_EQ(sound::WaveOut::GetErrorText(999), "Unknown wave-output error 999.");
}

}  // namespace
