// Conversion into the output format, 16-bit mono at 22050 Hz.
#include "platform/sound/sample_conversion.h"

#include <gtest/gtest.h>

#include "platform/sound/output_format.h"
#include "wave_bytes.h"

namespace {

using sound::PcmWaveFormat;
using Samples = std::vector<std::int16_t>;

// Derives the two dependent fields so that each case states only what varies: 16-bit stereo at
// 22050 Hz gives a block align of 2 * 16 / 8 = 4 and 88200 bytes per second.
PcmWaveFormat Format(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  return {sound::WAVE_FORMAT_PCM, channels, rate, rate * blockAlign, blockAlign, bits};
}

TEST(ConvertToOutput, WidensEveryEightBitSampleExactly) {
  sound_test::Bytes all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  const Samples out = sound::ConvertToOutput(Format(1, sound::OUTPUT_SAMPLE_RATE, 8), all);
  ASSERT_EQ(out.size(), 256u);
  // Eight-bit PCM is unsigned with silence at 128, so byte 0 becomes -32768, 128 becomes 0 and 255
  // becomes 32512, not 32767.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(out[b], (b - 128) * 256) << b;
}

TEST(ConvertToOutput, ConvertsChannelsBitsAndRates) {
  struct Case {
    const char* what;
    PcmWaveFormat format;
    sound_test::Bytes pcm;
    Samples expected;
  };
  // In the 16-bit stereo case the first frame is 1000 and -1000, mean 0; the second is 32767
  // twice, whose sum would overflow 16 bits if not added in a wider type. In 8-bit stereo, 255 and
  // 1 are +127 and -127 around 128. The partial-frame case has 7 bytes at 4 per frame, so 3 are
  // dropped.
  const Case cases[] = {
      {"16-bit mono, little-endian", Format(1, 22050, 16), {0x01, 0x02, 0xFF, 0xFF, 0x00, 0x80}, {0x0201, -1, -32768}},
      {"16-bit stereo is the mean", Format(2, 22050, 16), {0xE8, 0x03, 0x18, 0xFC, 0xFF, 0x7F, 0xFF, 0x7F}, {0, 32767}},
      {"8-bit stereo", Format(2, 22050, 8), {255, 1, 200, 200}, {0, 72 * 256}},
      {"11025 Hz doubles each sample", Format(1, 11025, 8), {129, 130, 131}, {256, 256, 512, 512, 768, 768}},
      {"44100 Hz keeps every other", Format(1, 44100, 8), {129, 0, 130, 0, 131, 0}, {256, 512, 768}},
      {"a partial frame at the end is left out", Format(2, 22050, 16), {1, 0, 1, 0, 9, 9, 9}, {1}},
      {"nothing gives nothing", Format(1, 8000, 16), {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(sound::ConvertToOutput(c.format, c.pcm), c.expected) << c.what;
}

TEST(ConvertToOutput, KeepsTheDurationAtOtherRates) {
  // A second of sound at any rate lasts a second.
  for (std::uint32_t rate : {8000u, 11025u, 16000u, 22050u, 44100u, 48000u}) {
    // At one byte per frame, `rate` bytes make exactly one second.
    const sound_test::Bytes second(rate, 128);
    EXPECT_EQ(sound::ConvertToOutput(Format(1, rate, 8), second).size(), sound::OUTPUT_SAMPLE_RATE) << rate;
  }
}

}  // namespace
