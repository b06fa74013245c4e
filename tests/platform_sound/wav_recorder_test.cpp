// The WAV recorder: a valid file after every write, so a program killed at any moment leaves a
// recording that plays.
#include "platform/sound/wav_recorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "wav_file_reader.h"

namespace {

using Samples = std::vector<std::int16_t>;

// Each test works in a folder named after the process id and the test, so runs side by side do not
// share files. SetUp only makes the folder; out.wav does not exist until a test creates it.
class WavRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("wav_recorder_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "out.wav").string();
  }
  // Runs after the test body, when its local recorder has already been destroyed.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  std::string path_;
};

TEST_F(WavRecorderTest, TheFileIsValidAfterEveryWrite) {
  auto created = sound::WavRecorder::Create(path_);
  ASSERT_TRUE(created) << created.Reason();
  std::unique_ptr<sound::WavRecorder> recorder = std::move(*created);
  // Read while the recorder is still open, as a test would after the program was killed.
  sound_test::Recording empty = sound_test::ReadRecording(path_);
  EXPECT_EQ(empty.error, "");
  EXPECT_TRUE(empty.samples.empty());

  // Three samples are 6 bytes, so ReadRecording accepts only a 50-byte file with 42 in the RIFF
  // size and 6 in the data size.
  recorder->Append(Samples{1, -1, 32767});
  sound_test::Recording one = sound_test::ReadRecording(path_);
  EXPECT_EQ(one.error, "");
  EXPECT_EQ(one.samples, (Samples{1, -1, 32767}));

  recorder->Append(Samples{-32768});
  // An empty append must leave both the samples and the header sizes as they were.
  recorder->Append(Samples{});
  sound_test::Recording two = sound_test::ReadRecording(path_);
  EXPECT_EQ(two.error, "");
  EXPECT_EQ(two.samples, (Samples{1, -1, 32767, -32768}));
}

TEST_F(WavRecorderTest, ReplacesAnOldFile) {
  { std::ofstream(path_) << std::string(1000, 'x'); }
  auto created = sound::WavRecorder::Create(path_);
  ASSERT_TRUE(created) << created.Reason();
  std::unique_ptr<sound::WavRecorder> recorder = std::move(*created);
  recorder->Append(Samples{5});
  // Leftover old bytes would break the size check, and ReadRecording then returns no samples, so
  // this comparison also catches a file that was not truncated to 46 bytes.
  EXPECT_EQ(sound_test::ReadRecording(path_).samples, (Samples{5}));
}

TEST_F(WavRecorderTest, ReportsAFileThatCannotBeWritten) {
  struct Case {
    std::string path;
    const char* start;
  };
  // The first two paths cannot be opened for writing; /dev/full opens but fails writes with no
  // space left.
  const Case cases[] = {
      {(folder_ / "no such folder" / "out.wav").string(), "cannot create "},
      {folder_.string(), "cannot create "},  // a folder
      {"/dev/full", "cannot write /dev/full"},
  };
  for (const Case& c : cases) {
    const auto created = sound::WavRecorder::Create(c.path);
    EXPECT_FALSE(created) << c.path;
    // rfind from position 0 matches only a prefix, leaving the rest of the message free.
    EXPECT_EQ(created.Reason().rfind(c.start, 0), 0u) << created.Reason();
  }
}

}  // namespace
