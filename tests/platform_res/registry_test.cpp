// Resources registered from C++ tables: strings, dialog templates, tool bars, and bytes, looked up
// from several threads while start-up code is still adding to them. Each test uses numbers of its
// own, since all tests of this program share the one registry when run in one process.
#include "platform/res/resources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(StringResources, ComeBackAsRegistered) {
  EXPECT_TRUE(res::RegisterString(100, "kq3\n\nKq3\n\n\nKq3.Document\nKq3 Document"));
  EXPECT_TRUE(res::RegisterString(101, ""));
  EXPECT_EQ(res::LoadString(100), "kq3\n\nKq3\n\n\nKq3.Document\nKq3 Document");
  // An empty string is a string, not a missing one.
  EXPECT_EQ(res::LoadString(101), "");
  EXPECT_EQ(res::LoadString(102), std::nullopt);
}

TEST(StringResources, TheFirstRegistrationOfANumberStays) {
  EXPECT_TRUE(res::RegisterString(110, "New"));
  EXPECT_FALSE(res::RegisterString(110, "Old"));
  EXPECT_EQ(res::LoadString(110), "New");
}

TEST(StringResources, TableRegistersEveryFreeEntryAndReportsTakenOnes) {
  ASSERT_TRUE(res::RegisterString(121, "taken"));
  constexpr res::StringEntry kTable[] = {{120, "File"}, {121, "Help"}, {122, "Cut"}};
  EXPECT_FALSE(res::RegisterStrings(kTable));
  EXPECT_EQ(res::LoadString(120), "File");
  EXPECT_EQ(res::LoadString(121), "taken");
  EXPECT_EQ(res::LoadString(122), "Cut");
}

TEST(DialogResources, KeepEveryFieldOfTheTemplate) {
  res::DialogTemplate options{
      115, 136, "MS Sans Serif", 8,
      {{1010, res::ControlKind::CheckBox, "Enable Log File", res::DluRect(7, 17, 86, 10), 0},
       {1001, res::ControlKind::PushButton, "LogClear", res::DluRect(7, 33, 101, 14), res::BS_OWNERDRAW},
       {1000, res::ControlKind::EditBox, "", res::DluRect(7, 8, 107, 14), res::ES_AUTOHSCROLL}}};
  ASSERT_TRUE(res::RegisterDialog(200, options));
  ASSERT_TRUE(res::RegisterDialog(201, {}));  // an empty form

  const res::DialogTemplate* found = res::FindDialog(200);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->width, 115);
  EXPECT_EQ(found->height, 136);
  EXPECT_EQ(found->fontName, "MS Sans Serif");
  EXPECT_EQ(found->fontPointSize, 8);
  ASSERT_EQ(found->controls.size(), 3u);
  EXPECT_EQ(found->controls[1].id, 1001);
  EXPECT_EQ(found->controls[1].kind, res::ControlKind::PushButton);
  EXPECT_EQ(found->controls[1].caption, "LogClear");
  // (7, 33) wide 101 and high 14 ends, exclusive, at (108, 47).
  EXPECT_EQ(found->controls[1].rect, (gdi::Rect{7, 33, 108, 47}));
  EXPECT_EQ(found->controls[1].style, res::BS_OWNERDRAW);
  EXPECT_EQ(found->controls[2].style, res::ES_AUTOHSCROLL);

  ASSERT_NE(res::FindDialog(201), nullptr);
  EXPECT_TRUE(res::FindDialog(201)->controls.empty());
  EXPECT_EQ(res::FindDialog(202), nullptr);
}

TEST(ToolBarResources, KeepBitmapSizeAndCommands) {
  ASSERT_TRUE(res::RegisterToolBar(300, {128, 22, 16, {32779, 32773, 32778, 32775, 32774, 32776, 32772}}));
  const res::ToolBarResource* bar = res::FindToolBar(300);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->bitmapId, 128);
  EXPECT_EQ(bar->buttonWidth, 22);
  EXPECT_EQ(bar->buttonHeight, 16);
  EXPECT_EQ(bar->commandIds, (std::vector<int>{32779, 32773, 32778, 32775, 32774, 32776, 32772}));
  EXPECT_FALSE(res::RegisterToolBar(300, {}));
  EXPECT_EQ(res::FindToolBar(301), nullptr);
}

TEST(ByteResources, EmptyFilesAndNamesAreRefused) {
  static constexpr std::uint8_t kBytes[] = {1, 2, 3};
  EXPECT_FALSE(res::RegisterBitmap(400, res::Bytes{}));
  EXPECT_FALSE(res::RegisterBitmap("", kBytes));
  EXPECT_FALSE(res::RegisterWave("", kBytes));
  EXPECT_FALSE(res::RegisterWave("EMPTY400", res::Bytes{}));
  EXPECT_TRUE(res::FindBitmap(400).empty());
  // Refusing the empty file leaves the number free for a real one.
  EXPECT_TRUE(res::RegisterBitmap(400, kBytes));
  EXPECT_EQ(res::FindBitmap(400).data(), kBytes);
}

// What a lookup returned must stay put while later registrations grow the tables.
TEST(Registry, AnswersStayValidWhileOthersAreAdded) {
  ASSERT_TRUE(res::RegisterDialog(500, {10, 20, "System", 8, {}}));
  ASSERT_TRUE(res::RegisterString(500, "first"));
  const res::DialogTemplate* dialog = res::FindDialog(500);
  ASSERT_NE(dialog, nullptr);
  for (int id = 501; id < 1500; ++id) {
    ASSERT_TRUE(res::RegisterDialog(id, {id, id, "System", 8, {}}));
    ASSERT_TRUE(res::RegisterString(id, "later"));
  }
  EXPECT_EQ(res::FindDialog(500), dialog);
  EXPECT_EQ(dialog->width, 10);
  EXPECT_EQ(dialog->fontName, "System");
  EXPECT_EQ(res::LoadString(500), "first");
}

// Readers on several threads while a writer registers: run under the thread sanitizer, this shows
// that lookups and registration share the tables safely.
TEST(Registry, LookupsRunBesideRegistration) {
  constexpr int kFirstId = 2000;
  constexpr int kCount = 2000;
  static constexpr std::uint8_t kBytes[] = {'B', 'M'};
  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  std::atomic<int> wrongAnswers{0};
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!done.load()) {
        for (int id = kFirstId; id < kFirstId + kCount; id += 97) {
          const auto text = res::LoadString(id);
          if (text && *text != std::to_string(id)) ++wrongAnswers;
          const res::Bytes bytes = res::FindBitmap(id);
          if (!bytes.empty() && bytes.data() != kBytes) ++wrongAnswers;
        }
      }
    });
  }
  for (int id = kFirstId; id < kFirstId + kCount; ++id) {
    res::RegisterString(id, std::to_string(id));
    res::RegisterBitmap(id, kBytes);
  }
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrongAnswers.load(), 0);
  EXPECT_EQ(res::LoadString(kFirstId + kCount - 1), std::to_string(kFirstId + kCount - 1));
}

}  // namespace
