// The click file: its format from the fixed header offsets, its first 256 data bytes as the click
// waveform, and a refusal for every file the generator could not play one byte per sample.
#include "audio/click_wave_file.h"

#include <gtest/gtest.h>

#include "click_file_bytes.h"
#include "platform_sys/bytes_read.h"
#include "platform_sys/planted_fifo.h"
#include "platform_sys/temp_folder.h"

namespace {

using audio::ClickFileStatus;
using audio_test::Bytes;
using audio_test::ClickFile;
using audio_test::HeaderFields;

class ClickWaveFileTest : public ::testing::Test {
 protected:
  ClickFileStatus Read(const Bytes& bytes) {
    audio_test::WriteBytes(path, bytes);
    return audio::ReadClickWaveFile(path, clickFile);
  }

  kq3test::TempFolder folder;
  std::filesystem::path path = folder.Path() / "windows" / "spike.wav";
  audio::ClickWaveFile clickFile;
};

TEST_F(ClickWaveFileTest, FormatComesFromTheHeaderAndTheClickFromTheFirst256DataBytes) {
  Bytes data = audio_test::SilentClickData({{0, 255}, {1, 0}, {2, 127}, {255, 129}});
  data.push_back(7);  // beyond the click: not read
  ASSERT_EQ(Read(ClickFile(data, {.samplesPerSec = 11025})), ClickFileStatus::Ok);
  EXPECT_EQ(clickFile.format.formatTag, 1);
  EXPECT_EQ(clickFile.format.channels, 1);
  EXPECT_EQ(clickFile.format.samplesPerSec, 11025u);
  EXPECT_EQ(clickFile.format.avgBytesPerSec, 11025u);
  EXPECT_EQ(clickFile.format.blockAlign, 1);
  EXPECT_EQ(clickFile.format.bitsPerSample, 8);
  EXPECT_EQ(clickFile.shape[0], 127);
  EXPECT_EQ(clickFile.shape[1], -128);
  EXPECT_EQ(clickFile.shape[2], -1);
  EXPECT_EQ(clickFile.shape[3], 0);
  EXPECT_EQ(clickFile.shape[255], 1);
}

TEST_F(ClickWaveFileTest, RefusesWhatCannotBePlayedOneBytePerSample) {
  const Bytes click = audio_test::SilentClickData();
  Bytes cutShort = ClickFile(click);
  cutShort.pop_back();
  struct Case {
    const char* what;
    Bytes bytes;
    ClickFileStatus status;
  };
  const Case cases[] = {
      {"exactly 256 data bytes", ClickFile(click), ClickFileStatus::Ok},
      {"255 data bytes", cutShort, ClickFileStatus::TooShort},
      {"a header without data", ClickFile({}), ClickFileStatus::TooShort},
      {"shorter than a header", Bytes(43, 0), ClickFileStatus::TooShort},
      {"empty", {}, ClickFileStatus::TooShort},
      {"stereo", ClickFile(click, {.channels = 2}), ClickFileStatus::NotEightBitMonoPcm},
      {"16-bit", ClickFile(click, {.bitsPerSample = 16}), ClickFileStatus::NotEightBitMonoPcm},
      {"not PCM", ClickFile(click, {.formatTag = 3}), ClickFileStatus::NotEightBitMonoPcm},
  };
  for (const Case& c : cases) {
    audio::ClickWaveFile before;
    before.shape.fill(5);
    clickFile = before;
    EXPECT_EQ(Read(c.bytes), c.status) << c.what;
    if (c.status != ClickFileStatus::Ok) {
      EXPECT_EQ(clickFile.shape, before.shape) << c.what << ": left unchanged";
    }
  }
}

TEST_F(ClickWaveFileTest, MissingFileOrFolderCannotBeOpened) {
  EXPECT_EQ(audio::ReadClickWaveFile(folder.Path() / "absent.wav", clickFile), ClickFileStatus::CannotOpen);
  EXPECT_EQ(audio::ReadClickWaveFile(folder.Path(), clickFile), ClickFileStatus::CannotOpen);
  EXPECT_EQ(audio::ReadClickWaveFile({}, clickFile), ClickFileStatus::CannotOpen);
}

// Something else in the click file's place: a FIFO would hold the click thread, and with it the
// program's end, until someone wrote to it; a device would never end. Neither is read.
TEST_F(ClickWaveFileTest, AFifoOrADeviceCannotBeOpened) {
  const kq3test::PlantedFifo fifo(path);
  ASSERT_TRUE(fifo.Made());
  ClickFileStatus status = ClickFileStatus::Ok;
  EXPECT_TRUE(fifo.CallReturns([&] { status = audio::ReadClickWaveFile(path, clickFile); }));
  EXPECT_EQ(status, ClickFileStatus::CannotOpen);

  const std::filesystem::path zero = folder.Path() / "zero.wav";
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::uint64_t bytes = kq3test::BytesReadBy([&] { status = audio::ReadClickWaveFile(zero, clickFile); });
  EXPECT_EQ(status, ClickFileStatus::CannotOpen);
  EXPECT_LT(bytes, 4096u);
}

TEST_F(ClickWaveFileTest, OnlyTheHeaderAndTheClickAreRead) {
  Bytes bytes = ClickFile(audio_test::SilentClickData());
  bytes.resize(1 << 20, 0);
  audio_test::WriteBytes(path, bytes);
  ClickFileStatus status = ClickFileStatus::TooShort;
  const std::uint64_t read = kq3test::BytesReadBy([&] { status = audio::ReadClickWaveFile(path, clickFile); });
  EXPECT_EQ(status, ClickFileStatus::Ok);
  EXPECT_LT(read, 1024u);  // the 300 bytes it uses, and the counter's own few hundred
}

}  // namespace
