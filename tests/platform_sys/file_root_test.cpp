/*
 * Checks how device paths, which start with a backslash, are turned into host paths under a root
 * folder, and how the free space of that folder is reported. Map answers a path it refuses with an
 * empty path, and FreeSpace answers failure with an empty optional. The mapping table compares
 * paths only as text; tests that need real files or a real volume use a temporary folder. Only one
 * test touches the process-wide instance, and the root it sets stays in place afterwards.
 */
#include "platform/sys/file_root.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform_sys/temp_folder.h"

namespace {

using sys::FileRoot;

// No test here creates or opens this folder; it only serves to compare paths.
const std::filesystem::path ROOT = "/srv/kq3-root";

struct MapCase {
  std::string devicePath;
  std::string expected;  // relative to ROOT; "-" when refused
};

TEST(FileRoot, MapsDevicePathsIntoTheRootAndNeverOutOfIt) {
  using namespace std::string_literals;
  // The last path needs its s suffix: as a plain C string it would end at the NUL and become \LOG,
  // an acceptable name.
  const MapCase cases[] = {
      {"\\LOG.KQ3", "LOG.KQ3"},
      {"\\windows\\spike.wav", "windows/spike.wav"},
      {"\\KQ000001.kqs", "KQ000001.kqs"},
      {"\\auth.lst", "auth.lst"},
      {"\\", "."},
      {"\\...", "..."},  // an odd name, but only a name
      {"\\a b\\c", "a b/c"},
      // Refused: not from the root, climbing, empty names, drives, host separators, NUL.
      {"", "-"},
      {"LOG.KQ3", "-"},
      {"\\..", "-"},
      {"\\..\\etc\\passwd", "-"},
      {"\\windows\\..\\..\\x", "-"},
      {"\\.\\LOG.KQ3", "-"},
      {"\\\\LOG.KQ3", "-"},
      {"\\windows\\\\spike.wav", "-"},
      {"\\windows\\", "-"},
      {"C:\\LOG.KQ3", "-"},
      {"\\C:\\LOG.KQ3", "-"},
      {"\\LOG.KQ3:stream", "-"},
      {"\\a/../../etc/passwd", "-"},
      {"\\/etc/passwd", "-"},
      {"\\LOG\0.KQ3"s, "-"},
  };
  const FileRoot root(ROOT);
  for (const auto& c : cases) {
    const std::filesystem::path mapped = root.Map(c.devicePath);
    if (c.expected == "-") {
      EXPECT_TRUE(mapped.empty()) << c.devicePath << " gave " << mapped;
    } else if (c.expected == ".") {
      // Compared with ROOT itself, because a path comparison goes element by element and ROOT /
      // "." has one element more.
      EXPECT_EQ(mapped, ROOT) << c.devicePath;
    } else {
      EXPECT_EQ(mapped, ROOT / c.expected) << c.devicePath;
    }
  }
}

TEST(FileRoot, MapsNothingWithoutARoot) {
  const FileRoot root;
  EXPECT_TRUE(root.Map("\\LOG.KQ3").empty());
  EXPECT_FALSE(root.FreeSpace().has_value());
}

TEST(FileRoot, AFileWrittenThroughTheDevicePathLandsInTheRootFolder) {
  kq3test::TempFolder folder;
  FileRoot root(folder.Path());
  // Opening a stream for writing creates the file but not its folder, so the folder must be there
  // first.
  std::filesystem::create_directory(folder.Path() / "windows");
  {
    // The block closes the stream, so the bytes are in the file before it is read back.
    std::ofstream out(root.Map("\\windows\\spike.wav"), std::ios::binary);
    out << "RIFF";
  }
  std::ifstream in(folder.Path() / "windows" / "spike.wav", std::ios::binary);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "RIFF");
}

TEST(FileRoot, TheProcessWideRootIsSetOnceAndReadEverywhere) {
  FileRoot& root = FileRoot::Instance();
  EXPECT_EQ(&root, &FileRoot::Instance());
  root.SetRoot(ROOT);
  EXPECT_EQ(FileRoot::Instance().Root(), ROOT);
  EXPECT_EQ(FileRoot::Instance().Map("\\LOG.KQ3"), ROOT / "LOG.KQ3");
}

TEST(FileRoot, FreeSpaceOfTheRootFolder) {
  kq3test::TempFolder folder;
  const FileRoot root(folder.Path());
  const auto space = root.FreeSpace();
  ASSERT_TRUE(space.has_value());
  EXPECT_GT(space->total, 0u);
  EXPECT_LE(space->availableToCaller, space->total);
}

TEST(FileRoot, FreeSpaceFailsForAMissingFolder) {
  kq3test::TempFolder folder;
  // The parent exists, so the failure comes from the missing folder itself and not from its
  // parent's volume.
  const FileRoot root(folder.Path() / "missing");
  EXPECT_FALSE(root.FreeSpace().has_value());
}

}  // namespace
