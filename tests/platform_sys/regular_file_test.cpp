// The root folder's files as someone who can write the folder may leave them: a FIFO or device
// where a file is read, a huge sparse file, and links planted at the names a replacement writes.
#include "platform/sys/regular_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform_sys/bytes_read.h"
#include "platform_sys/planted_fifo.h"
#include "platform_sys/temp_folder.h"

namespace {

constexpr char kVictimText[] = "the user's own file\n";

// Two separate folders: the calls under test work in folder, while outside holds what a planted
// link points at, so a write that followed a link shows up there.
class RegularFileTest : public ::testing::Test {
 protected:
  std::filesystem::path At(const char* name) const { return folder.Path() / name; }
  static void Write(const std::filesystem::path& file, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement.
    std::ofstream(file, std::ios::binary) << text;
  }
  // A file that cannot be opened gives empty text, just like an empty file, so tests that care
  // about existence check it separately.
  static std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A file outside the folder that a planted link points at.
  std::filesystem::path Victim() const {
    const std::filesystem::path victim = outside.Path() / "victim";
    // Written only when it does not exist yet. Writing it on each call would repair a damaged
    // victim just before its contents are compared.
    if (!std::filesystem::exists(victim)) Write(victim, kVictimText);
    return victim;
  }

  kq3test::TempFolder folder;
  kq3test::TempFolder outside;
};

TEST_F(RegularFileTest, ReadsAtMostTheLimitOfARegularFile) {
  Write(At("list"), "0123456789");
  std::filesystem::create_symlink(At("list"), At("link"));
  struct Case {
    const char* name;
    std::size_t limit;
    // nullopt means refused and an empty string means that nothing was read: a limit of 0 on a
    // regular file gives the latter.
    std::optional<std::string> content;
  };
  const Case cases[] = {
      {"list", 100, "0123456789"}, {"list", 4, "0123"},  {"list", 0, ""},
      {"link", 100, "0123456789"},  // a link to a regular file is read like the file
      {"missing", 100, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::ReadRegularFile(At(c.name), c.limit), c.content) << c.name;
  EXPECT_EQ(sys::ReadRegularFile(folder.Path(), 100), std::nullopt) << "a folder";
  EXPECT_EQ(sys::ReadRegularFile({}, 100), std::nullopt) << "no path";
}

TEST_F(RegularFileTest, RefusesFifosAndDevicesWithoutWaiting) {
  const kq3test::PlantedFifo fifo(At("fifo"));
  ASSERT_TRUE(fifo.Made());
  // A value that is neither nullopt nor file content, so the check below fails if the call does
  // not store its result.
  std::optional<std::string> read = "not called";
  EXPECT_TRUE(fifo.CallReturns([&] { read = sys::ReadRegularFile(At("fifo"), 100); }));
  EXPECT_EQ(read, std::nullopt);

  // An endless device behind a link: refused before a byte is read.
  std::filesystem::create_symlink("/dev/zero", At("zero"));
  // The limit is 1 MiB, so reading the device up to it would raise the counter by about a million.
  // The bound of 4096 leaves room only for reading the counter itself.
  const std::uint64_t bytes = kq3test::BytesReadBy([&] { read = sys::ReadRegularFile(At("zero"), 1 << 20); });
  EXPECT_EQ(read, std::nullopt);
  EXPECT_LT(bytes, 4096u);
}

TEST_F(RegularFileTest, AHugeSparseFileCostsNoMoreThanTheLimit) {
  {
    std::ofstream(At("huge"), std::ios::binary) << "start";
  }
  // Growing the file leaves the five bytes at its start, and the added part reads as zeros.
  std::filesystem::resize_file(At("huge"), std::uintmax_t{1} << 30);  // a hole of 1 GiB
  constexpr std::size_t kLimit = 300000;
  std::optional<std::string> read;
  const std::uint64_t bytes = kq3test::BytesReadBy([&] { read = sys::ReadRegularFile(At("huge"), kLimit); });
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->size(), kLimit);
  EXPECT_EQ(read->substr(0, 5), "start");
  // The limit of 300000 plus 4096 for the counter's own cost: far below the 1073741824 bytes of
  // the file, so reading it whole and cutting the result afterwards would fail.
  EXPECT_LT(bytes, kLimit + 4096);
}

TEST_F(RegularFileTest, ReplacesTheFileWhole) {
  ASSERT_TRUE(sys::ReplaceRegularFile(At("auth.lst"), "first\n", ".new"));
  ASSERT_TRUE(sys::ReplaceRegularFile(At("auth.lst"), "2\nsecond\n", ".new"));
  EXPECT_EQ(Contents(At("auth.lst")), "2\nsecond\n");
  // The new text goes first to the target's name with the suffix added, and a successful
  // replacement leaves nothing under that name.
  EXPECT_FALSE(std::filesystem::exists(At("auth.lst.new")));
  EXPECT_FALSE(sys::ReplaceRegularFile({}, "x", ".new"));
}

// Whatever was left at the temporary's name is removed, never written through, and the file is
// replaced all the same.
TEST_F(RegularFileTest, WhatLiesAtTheTemporarysNameIsRemovedNotFollowed) {
  const std::filesystem::path temporary = At("auth.lst.new");
  const std::filesystem::path nowhere = outside.Path() / "new";
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a link to a file", [&] { std::filesystem::create_symlink(Victim(), temporary); }},
      {"a link to nowhere", [&] { std::filesystem::create_symlink(nowhere, temporary); }},
      {"a killed run's file", [&] { Write(temporary, "half a li"); }},
      {"a fifo", [&] { EXPECT_TRUE(kq3test::PlantedFifo(temporary).Made()); }},
  };
  // The cases share one folder and run in order. Each plants at the same temporary name, which
  // works only because the replacement before it left that name free.
  for (const Case& c : cases) {
    c.plant();
    // The text names the case, so content left by an earlier replacement cannot pass for this one.
    const std::string saved = std::string("saved over ") + c.what;
    EXPECT_TRUE(sys::ReplaceRegularFile(At("auth.lst"), saved, ".new")) << c.what;
    EXPECT_EQ(Contents(At("auth.lst")), saved);
    // symlink_status looks at the link itself. A plain exists would follow a link to nowhere and
    // report nothing there, even with the link still in place.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary))) << c.what;
    EXPECT_EQ(Contents(Victim()), kVictimText) << c.what;
    // Opening a link to nowhere for writing would create its target, so a file here would show
    // that the link was followed.
    EXPECT_FALSE(std::filesystem::exists(nowhere)) << c.what;
  }
}

TEST_F(RegularFileTest, ALinkAtTheFinalNameIsReplacedNotWrittenThrough) {
  std::filesystem::create_symlink(Victim(), At("unauth.lst"));
  ASSERT_TRUE(sys::ReplaceRegularFile(At("unauth.lst"), "0\n", ".new"));
  // The name must now hold a regular file of its own; the right contents alone could also be read
  // through the link.
  EXPECT_FALSE(std::filesystem::is_symlink(At("unauth.lst")));
  EXPECT_EQ(Contents(At("unauth.lst")), "0\n");
  EXPECT_EQ(Contents(Victim()), kVictimText);
}

TEST_F(RegularFileTest, AFolderInTheWayFailsAndKeepsTheOldFile) {
  Write(At("auth.lst"), "1\nLAB1\n");
  // Unlike a link, file or FIFO, a folder at the temporary's name is not cleared away, even when
  // empty. The call fails before the old list is touched.
  std::filesystem::create_directory(At("auth.lst.new"));
  EXPECT_FALSE(sys::ReplaceRegularFile(At("auth.lst"), "0\n", ".new"));
  EXPECT_EQ(Contents(At("auth.lst")), "1\nLAB1\n");
  EXPECT_TRUE(std::filesystem::is_directory(At("auth.lst.new")));

  // This time the folder is at the final name and is not empty, so a file cannot be moved over it.
  std::filesystem::create_directories(At("unauth.lst") / "inside");
  EXPECT_FALSE(sys::ReplaceRegularFile(At("unauth.lst"), "0\n", ".new"));
  EXPECT_TRUE(std::filesystem::is_directory(At("unauth.lst") / "inside"));
  // A replacement that fails at its last step must also take its temporary away again.
  EXPECT_FALSE(std::filesystem::exists(At("unauth.lst.new")));
}

}  // namespace
