// Reading WAVE files: the chunks found wherever they are, the format checked, and every malformed
// file refused without a read past its end.
#include "platform/sound/wave_file.h"

#include <gtest/gtest.h>

#include "platform/res/resources.h"
#include "wave_bytes.h"

namespace {

using namespace sound_test;

TEST(ParseWave, ReadsTheTestResources) {
  struct Case {
    const char* name;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
    std::size_t sampleBytes;
  };
  const Case cases[] = {
      {"testbeep", 1, 11025, 8, 1102},
      {"sweep", 1, 22050, 8, 267},
      // Its data chunk follows an odd-sized LIST chunk and that chunk's pad byte.
      {"chirp16", 2, 44100, 16, 32},
  };
  for (const Case& c : cases) {
    const res::Bytes file = res::FindWave(c.name);
    ASSERT_FALSE(file.empty()) << c.name;
    const auto parsed = sound::ParseWave(file);
    ASSERT_EQ(parsed.Reason(), "") << c.name;
    const sound::WaveSound& wave = *parsed;
    EXPECT_EQ(wave.format.channels, c.channels) << c.name;
    EXPECT_EQ(wave.format.samplesPerSec, c.rate) << c.name;
    EXPECT_EQ(wave.format.bitsPerSample, c.bits) << c.name;
    EXPECT_EQ(wave.samples.size(), c.sampleBytes) << c.name;
    // The samples are the data chunk's bytes, in place.
    EXPECT_GE(wave.samples.data(), file.data()) << c.name;
    EXPECT_LE(wave.samples.data() + wave.samples.size(), file.data() + file.size()) << c.name;
  }
  const auto parsed = sound::ParseWave(res::FindWave("chirp16"));
  ASSERT_EQ(parsed.Reason(), "");
  const sound::WaveSound& chirp = *parsed;
  // Frame 1 is (1000, -1000): E8 03 18 FC.
  EXPECT_EQ(chirp.samples[4], 0xE8);
  EXPECT_EQ(chirp.samples[7], 0xFC);
}

TEST(ParseWave, FindsChunksInAnyOrderAndSkipsOthers) {
  const Bytes data = {1, 2, 3, 4};
  const Bytes fmt = FmtBody(1, 1, 22050, 16);
  Bytes extendedFmt = fmt;  // 18 bytes: with a zero extension size, as some writers put it
  PutU16(extendedFmt, 0);
  const std::vector<Bytes> files = {
      Riff({Chunk("data", data), Chunk("fmt ", fmt)}),
      Riff({Chunk("fmt ", extendedFmt), Chunk("fact", {9, 9, 9, 9}), Chunk("data", data)}),
      Riff({Chunk("JUNK", {7}), Chunk("fmt ", fmt), Chunk("LIST", {1, 2, 3}), Chunk("data", data)}),
  };
  for (const Bytes& file : files) {
    const auto parsed = sound::ParseWave(file);
    ASSERT_EQ(parsed.Reason(), "");
    const sound::WaveSound& wave = *parsed;
    EXPECT_EQ(Bytes(wave.samples.begin(), wave.samples.end()), data);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
  }
}

TEST(ParseWave, KeepsTheWholeFramesOfADataChunkCutShort) {
  // 16-bit stereo claims 16 bytes of data but the file ends after 7: one whole frame (4 bytes).
  Bytes file = Riff({Chunk("fmt ", FmtBody(1, 2, 22050, 16))});
  PutTag(file, "data");
  PutU32(file, 16);
  for (std::uint8_t b = 1; b <= 7; ++b) file.push_back(b);
  const auto parsed = sound::ParseWave(file);
  ASSERT_EQ(parsed.Reason(), "");
  const sound::WaveSound& wave = *parsed;
  EXPECT_EQ(Bytes(wave.samples.begin(), wave.samples.end()), (Bytes{1, 2, 3, 4}));
}

TEST(ParseWave, RefusesMalformedFiles) {
  const Bytes fmt8 = FmtBody(1, 1, 22050, 8);
  const Bytes data = {128, 128};
  Bytes truncatedChunk = Riff({Chunk("fmt ", fmt8)});
  PutTag(truncatedChunk, "LIST");
  PutU32(truncatedChunk, 100);  // but only 3 bytes follow
  truncatedChunk.insert(truncatedChunk.end(), {1, 2, 3});
  Bytes hugeChunk = Riff({});
  PutTag(hugeChunk, "fmt ");
  PutU32(hugeChunk, 0xFFFFFFFF);  // a size that would wrap an unchecked offset
  hugeChunk.insert(hugeChunk.end(), fmt8.begin(), fmt8.end());

  struct Case {
    const char* what;
    Bytes file;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "not a RIFF WAVE file"},
      {"RIFF only", {'R', 'I', 'F', 'F'}, "not a RIFF WAVE file"},
      {"another RIFF form", [] { Bytes b = Riff({}); b[8] = 'A'; return b; }(), "not a RIFF WAVE file"},
      {"no chunks", Riff({}), "no fmt chunk"},
      {"data but no fmt", Riff({Chunk("data", data)}), "no fmt chunk"},
      {"fmt but no data", Riff({Chunk("fmt ", fmt8)}), "no data chunk"},
      {"fmt too short", Riff({Chunk("fmt ", Bytes(fmt8.begin(), fmt8.end() - 2)), Chunk("data", data)}),
       "fmt chunk too short"},
      {"a chunk past the end", truncatedChunk, "a chunk runs past the end of the file"},
      {"a chunk size near 4 GiB", hugeChunk, "a chunk runs past the end of the file"},
      {"half a chunk header", [&] { Bytes b = Riff({Chunk("fmt ", fmt8)}); b.insert(b.end(), {'d', 'a'}); return b; }(),
       "no data chunk"},
      {"compressed", Riff({Chunk("fmt ", FmtBody(2, 1, 22050, 4)), Chunk("data", data)}), "not PCM (format tag 2)"},
      {"24-bit", Riff({Chunk("fmt ", FmtBody(1, 1, 22050, 24)), Chunk("data", data)}),
       "24 bits per sample (8 or 16 only)"},
      {"no channels", Riff({Chunk("fmt ", FmtBody(1, 0, 22050, 8, 1)), Chunk("data", data)}),
       "0 channels (mono or stereo only)"},
      {"six channels", Riff({Chunk("fmt ", FmtBody(1, 6, 22050, 8)), Chunk("data", data)}),
       "6 channels (mono or stereo only)"},
      {"rate 0", Riff({Chunk("fmt ", FmtBody(1, 1, 0, 8)), Chunk("data", data)}), "sample rate 0 Hz out of range"},
      {"rate 999", Riff({Chunk("fmt ", FmtBody(1, 1, 999, 8)), Chunk("data", data)}),
       "sample rate 999 Hz out of range"},
      {"rate 192001", Riff({Chunk("fmt ", FmtBody(1, 1, 192001, 8)), Chunk("data", data)}),
       "sample rate 192001 Hz out of range"},
      {"block alignment too large", Riff({Chunk("fmt ", FmtBody(1, 2, 22050, 16, 0xFFFF)), Chunk("data", data)}),
       "block alignment 65535 does not match the channels and bits"},
      {"block alignment off", Riff({Chunk("fmt ", FmtBody(1, 2, 22050, 16, 2)), Chunk("data", data)}),
       "block alignment 2 does not match the channels and bits"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sound::ParseWave(c.file).Reason(), c.reason) << c.what;
  }
}

// Every cut and every one-byte change of a real file either parses to samples inside the file or is
// refused; under the address sanitizer this shows that no read leaves the bytes given.
TEST(ParseWave, NeverReadsOutsideTheFile) {
  const res::Bytes chirp = res::FindWave("chirp16");
  ASSERT_FALSE(chirp.empty());
  const Bytes original(chirp.begin(), chirp.end());
  auto check = [](const Bytes& file) {
    // A copy of exactly this size, so a read one past the end is a read out of the heap block.
    const std::vector<std::uint8_t> exact(file);
    if (const auto parsed = sound::ParseWave(exact)) {
      const sound::WaveSound& wave = *parsed;
      EXPECT_GE(wave.samples.data(), exact.data());
      EXPECT_LE(wave.samples.data() + wave.samples.size(), exact.data() + exact.size());
      EXPECT_EQ(wave.samples.size() % wave.format.blockAlign, 0u);
    }
  };
  for (std::size_t length = 0; length <= original.size(); ++length)
    check(Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length)));
  for (std::size_t at = 0; at < original.size(); ++at) {
    for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x01}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
      Bytes changed = original;
      changed[at] = value;
      check(changed);
    }
  }
}

}  // namespace
