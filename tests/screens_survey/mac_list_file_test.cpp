// Reading the list files takes whatever bytes they hold without harm, and writing replaces a file
// only with a complete one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform_sys/bytes_read.h"
#include "platform_sys/planted_fifo.h"
#include "model/mac_list_file.h"

namespace {

using model::ListEntries;

// The number on the first line is an upper limit, not a promise. With 5 and two lines after it the
// parser gives two entries, and with 1 and two lines it gives one. It is read as a leading
// integer, so spaces and a plus sign before it and words after it do no harm, while a missing or
// negative number gives an empty list.
TEST(ListFileText, ReadsEveryShapeOfFile) {
  struct Case {
    const char* name;
    std::string text;
    ListEntries entries;
  };
  // In "carriage returns" the second entry has 11 characters, so its return would be the twelfth
  // and survive a mere cut at 12. It has to be stripped.
  const Case cases[] = {
      {"two addresses", "2\n02A0B1C2D3E4\n02F1E2D3C4B5\n", {"02A0B1C2D3E4", "02F1E2D3C4B5"}},
      {"empty list", "0\n", {}},
      {"empty file", "", {}},
      {"no number", "abc\n02A0B1C2D3E4\n", {}},
      {"negative count", "-3\n02A0B1C2D3E4\n", {}},
      {"short file", "5\nLAB1\n02A0B1C2D3E4\n", {"LAB1", "02A0B1C2D3E4"}},
      {"long entry cut", "1\n0123456789ABCDEF\n", {"0123456789AB"}},
      {"carriage returns", "2\r\nLAB1\r\n02A0B1C2D3E\r\n", {"LAB1", "02A0B1C2D3E"}},
      {"twelve and a return", "1\r\n02A0B1C2D3E4\r\n", {"02A0B1C2D3E4"}},
      {"spaces sign and junk", "  +2 entries\nA\nB", {"A", "B"}},
      {"empty entry lines", "3\n\n\nC\n", {"", "", "C"}},
      {"count past every integer", "99999999999999999999\nA\n", {"A"}},
      {"extra lines ignored", "1\nA\nB\n", {"A"}},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    EXPECT_EQ(model::ParseListFile(in), c.entries) << c.name;
  }
}

TEST(ListFileText, HoldsAtMost999Entries) {
  std::string text = "1500\n";
  // The entries are the numbers 0 to 1499 in order, so 999 entries ending in "998" prove that the
  // start of the file is kept and the rest dropped.
  for (int i = 0; i < 1500; ++i) text += std::to_string(i) + "\n";
  std::istringstream in(text);
  const ListEntries entries = model::ParseListFile(in);
  ASSERT_EQ(entries.size(), 999u);
  EXPECT_EQ(entries.back(), "998");
}

class ListFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("kq3-list-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Reads in binary so that line ends compare exactly. A file that cannot be opened also gives an
  // empty string.
  std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path folder_;
};

TEST_F(ListFileOnDisk, WritesTheCountThenOneEntryALine) {
  const auto file = folder_ / "auth.lst";
  ASSERT_TRUE(model::WriteListFile(file, {"02A0B1C2D3E4", "02F1E2D3C4B5"}));
  EXPECT_EQ(Contents(file), "2\n02A0B1C2D3E4\n02F1E2D3C4B5\n");
  ASSERT_TRUE(model::WriteListFile(file, {}));
  EXPECT_EQ(Contents(file), "0\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "auth.lst.new"));
  // An empty list and no list are different answers: a file holding "0" gives a list without
  // entries, a missing file gives nullopt. A caller can therefore keep its old list when there is
  // no file.
  EXPECT_EQ(model::ReadListFile(file), ListEntries{});
  EXPECT_EQ(model::ReadListFile(folder_ / "missing.lst"), std::nullopt);
}

TEST_F(ListFileOnDisk, AFileThatCannotBeReplacedKeepsItsContents) {
  const auto file = folder_ / "auth.lst";
  ASSERT_TRUE(model::WriteListFile(file, {"LAB1"}));
  // A folder under the temporary name stops the save before auth.lst is replaced.
  std::filesystem::create_directory(folder_ / "auth.lst.new");
  EXPECT_FALSE(model::WriteListFile(file, {"02A0B1C2D3E4"}));
  EXPECT_EQ(Contents(file), "1\nLAB1\n");

  // Here the temporary name is free and the target itself is the obstacle. The save has to fail,
  // spare what the folder holds and leave no temporary file behind.
  const auto folderInTheWay = folder_ / "unauth.lst";
  std::filesystem::create_directories(folderInTheWay / "inside");
  EXPECT_FALSE(model::WriteListFile(folderInTheWay, {"LAB1"}));
  EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay / "inside"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "unauth.lst.new"));
  EXPECT_FALSE(model::WriteListFile({}, {"LAB1"}));
}

// Links planted at the names the lists are first written under: the save goes through all the
// same and never writes into the file a link names.
TEST_F(ListFileOnDisk, LinksPlantedAtTheTemporaryNamesAreNotFollowed) {
  const auto victim = folder_ / "outside";
  std::ofstream(victim, std::ios::binary) << "the user's own file\n";
  std::filesystem::create_directory(folder_ / "root");
  const auto root = folder_ / "root";
  // The first link names an existing file, which a followed write would overwrite. The second
  // names nothing, and a followed write would create "planted". Hence the two different checks at
  // the end.
  std::filesystem::create_symlink(victim, root / "auth.lst.new");
  std::filesystem::create_symlink(folder_ / "planted", root / "unauth.lst.new");

  EXPECT_TRUE(model::WriteListFile(root / "auth.lst", {"02A0B1C2D3E4"}));
  EXPECT_TRUE(model::WriteListFile(root / "unauth.lst", {}));
  EXPECT_EQ(Contents(root / "auth.lst"), "1\n02A0B1C2D3E4\n");
  EXPECT_EQ(Contents(root / "unauth.lst"), "0\n");
  EXPECT_EQ(Contents(victim), "the user's own file\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "planted"));
}

TEST_F(ListFileOnDisk, AFifoReadsAsNoFile) {
  const kq3test::PlantedFifo fifo(folder_ / "auth.lst");
  ASSERT_TRUE(fifo.Made());
  // Starts with a value, so the nullopt expected below can only come from the call.
  std::optional<ListEntries> entries = ListEntries{"not read"};
  EXPECT_TRUE(fifo.CallReturns([&] { entries = model::ReadListFile(folder_ / "auth.lst"); }));
  EXPECT_EQ(entries, std::nullopt);
}

// A gigabyte of nothing after the entries: only as much is read as a full list can fill.
TEST_F(ListFileOnDisk, AHugeSparseFileIsReadOnlyAsFarAsAFullList) {
  const auto file = folder_ / "auth.lst";
  std::ofstream(file, std::ios::binary) << "3\n02A0B1C2D3E4\nLAB1\n";
  // Growing the file fills it with zero bytes. The count of 3 asks for one more entry after the
  // two real ones, and that third line is a run of zeros without an end, cut to 12 of them.
  std::filesystem::resize_file(file, std::uintmax_t{1} << 30);
  std::optional<ListEntries> entries;
  const std::uint64_t bytes = kq3test::BytesReadBy([&] { entries = model::ReadListFile(file); });
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(*entries, (ListEntries{"02A0B1C2D3E4", "LAB1", std::string(12, '\0')}));
  EXPECT_LE(bytes, model::LIST_FILE_READ_LIMIT + 4096);
}

}  // namespace
