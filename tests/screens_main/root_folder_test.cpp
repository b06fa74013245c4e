// A new default root folder gets the shipped click file; a root that exists is left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/root_folder.h"
#include "platform/res/resources.h"
#include "support/analyzer_process.h"

namespace {

// Runs PrepareNewRoot against temporary folders and compares what is on disk afterwards. Success
// is an empty Reason(), and failure is a text in it. ReadAll hands back a file's raw bytes, and a
// file that cannot be opened comes back as an empty vector, so a missing click file shows up as a
// content mismatch.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RootFolder, NewRootGetsTheClickFile) {
  kq3test::TempFolder folder;
  const auto root = folder.Path() / "data" / "kq3";
  EXPECT_EQ(app::PrepareNewRoot(root).Reason(), "");
  const res::Bytes shipped = res::FindWave(app::CLICK_FILE_RESOURCE);
  // Without this check an empty resource would equal the empty vector ReadAll gives for a missing
  // file, and the comparison below would pass.
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(ReadAll(root / "windows" / "spike.wav"), std::vector<std::uint8_t>(shipped.begin(), shipped.end()));
}

TEST(RootFolder, ExistingRootIsLeftAsItIs) {
  kq3test::TempFolder folder;
  const auto root = folder.Path() / "kq3";
  std::filesystem::create_directories(root / "windows");
  std::ofstream(root / "windows" / "spike.wav") << "the user's own";
  std::filesystem::create_directories(folder.Path() / "empty");

  EXPECT_EQ(app::PrepareNewRoot(root).Reason(), "");
  EXPECT_EQ(app::PrepareNewRoot(folder.Path() / "empty").Reason(), "");
  const auto own = ReadAll(root / "windows" / "spike.wav");
  EXPECT_EQ(std::string(own.begin(), own.end()), "the user's own");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "empty" / "windows"));
}

TEST(RootFolder, UncreatableRootSaysWhy) {
  kq3test::TempFolder folder;
  // A regular file stands where the parent folder should be, so creating the root must fail.
  std::ofstream(folder.Path() / "file") << "x";
  const std::string why = app::PrepareNewRoot(folder.Path() / "file" / "kq3").Reason();
  EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
  EXPECT_EQ(why.find('\n'), std::string::npos);
}

}  // namespace
