// The committed pictures and sounds are exactly what the generator makes: it is run into a
// temporary folder and every file it writes is compared with the one in the resource folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/analyzer_process.h"

namespace {

std::vector<char> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ArtGenerator, RebuildsEveryCommittedResourceFileByteForByte) {
  kq3test::TempFolder folder;
  const auto result = kq3test::RunProgram(kq3test::ProgramPath("kq3-artgen"), {folder.Path().string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  int compared = 0;
  for (const char* kind : {"art", "sounds"}) {
    for (const auto& made : std::filesystem::directory_iterator(folder.Path() / kind)) {
      const std::filesystem::path committed = std::filesystem::path(KQ3_RES_DIR) / kind / made.path().filename();
      ASSERT_TRUE(std::filesystem::exists(committed)) << committed << " is not committed";
      EXPECT_TRUE(ReadAll(made.path()) == ReadAll(committed))
          << committed << " differs from what kq3-artgen makes; rerun it (tools/artgen/README.md)";
      ++compared;
    }
  }
  EXPECT_EQ(compared, 19);
}

}  // namespace
