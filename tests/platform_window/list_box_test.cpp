// The list box: entries in the order added, selection and anchor that follow deletions, and the
// scroll bar.
#include <gtest/gtest.h>

#include "platform/window/automation.h"
#include "platform/window/list_box.h"
#include "platform/window/ui_colors.h"
#include "form_fixture.h"

namespace {

using window::LB_ERR;
using window::ListBox;
using window_test::FormFixture;
using window_test::LIST_ID;

class ListBoxTest : public FormFixture {
 protected:
  ListBox& List() { return Get<ListBox>(LIST_ID); }
  // The text ends in the entry's number at the time of filling, so after a deletion it still tells
  // which entry has moved where.
  void Fill(int count) {
    for (int i = 0; i < count; ++i) List().AddString("02A0B1C2D3E" + std::to_string(i));
  }
  // Taps entry `row` counted from the top row shown.
  void TapRow(int row) {
    const gdi::Rect r = List().DisplayRect();
    // Aims at the middle of the row, after 1 pixel for the frame line. With entries 12 high, row 2
    // is tapped at r.top + 1 + 24 + 6. The row counts from the top of what is shown, so it equals
    // the index only while the list is not scrolled.
    app.PostTap({r.left + 10, r.top + 1 + row * List().ItemHeight() + List().ItemHeight() / 2});
    app.RunUntilIdle();
  }
};

TEST_F(ListBoxTest, EntriesStayInTheOrderAdded) {
  EXPECT_EQ(List().AddString("ZZZ"), 0);
  EXPECT_EQ(List().AddString("AAA"), 1);
  EXPECT_EQ(List().AddString("MMM"), 2);
  EXPECT_EQ(List().GetCount(), 3);
  EXPECT_EQ(List().GetText(1), "AAA");
  std::string text = "unchanged";
  // A failed read must leave the caller's string alone. A successful one answers the length of the
  // text, 3 for "ZZZ".
  EXPECT_EQ(List().GetText(3, text), LB_ERR);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(List().GetText(0, text), 3);
  EXPECT_EQ(text, "ZZZ");
}

TEST_F(ListBoxTest, DeleteStringAnswersWhatIsLeft) {
  Fill(3);
  EXPECT_EQ(List().DeleteString(1), 2);
  EXPECT_EQ(List().GetText(1), "02A0B1C2D3E2");
  // Two entries are left, with indexes 0 and 1, so 2 is now just past the end although it was
  // valid before the first deletion.
  EXPECT_EQ(List().DeleteString(2), LB_ERR);
  EXPECT_EQ(List().DeleteString(-1), LB_ERR);
  EXPECT_EQ(List().GetCount(), 2);
}

TEST_F(ListBoxTest, TapSelectsTheEntryAndMakesItTheAnchor) {
  Fill(3);
  EXPECT_EQ(List().GetCurSel(), LB_ERR);
  EXPECT_EQ(List().GetAnchorIndex(), LB_ERR);
  TapRow(2);
  EXPECT_EQ(List().GetCurSel(), 2);
  EXPECT_EQ(List().GetAnchorIndex(), 2);
  TapRow(0);
  EXPECT_EQ(List().GetAnchorIndex(), 0);
  // Row 4 would need five entries and there are three, so the tap changes nothing and the
  // selection stays at 0.
  TapRow(4);  // below the last entry: nothing there
  EXPECT_EQ(List().GetCurSel(), 0);
}

TEST_F(ListBoxTest, SelectionAndAnchorFollowDeletions) {
  struct Case {
    int selected;
    int deleted;
    int after;  // selection and anchor afterwards
  };
  const Case cases[] = {
      {2, 2, LB_ERR},  // the selected entry goes: nothing is selected, DEL twice deletes once
      {2, 0, 1},       // an entry above it goes: it moves up
      {0, 2, 0},       // one below: it stays
  };
  for (const Case& c : cases) {
    // The cases share one list box, so each starts from an empty one. Otherwise the entries of the
    // case before would shift the indexes.
    List().ResetContent();
    Fill(4);
    List().SetCurSel(c.selected);
    List().DeleteString(c.deleted);
    EXPECT_EQ(List().GetCurSel(), c.after) << c.selected << " then delete " << c.deleted;
    EXPECT_EQ(List().GetAnchorIndex(), c.after) << c.selected << " then delete " << c.deleted;
  }
}

TEST_F(ListBoxTest, SetCurSelRefusesWhatIsNotThere) {
  Fill(3);
  EXPECT_EQ(List().SetCurSel(1), 1);
  EXPECT_EQ(List().SetCurSel(3), LB_ERR);
  EXPECT_EQ(List().GetCurSel(), 1);
  // LB_ERR has two meanings here. For 3, which is past the end, it is a refusal and the selection
  // stays at 1; for -1 the selection is cleared, and the answer is still LB_ERR.
  EXPECT_EQ(List().SetCurSel(-1), LB_ERR);
  EXPECT_EQ(List().GetCurSel(), LB_ERR);
}

TEST_F(ListBoxTest, ResetContentForgetsEntriesSelectionAndAnchor) {
  Fill(3);
  List().SetCurSel(1);
  List().ResetContent();
  EXPECT_EQ(List().GetCount(), 0);
  EXPECT_EQ(List().GetCurSel(), LB_ERR);
  EXPECT_EQ(List().GetAnchorIndex(), LB_ERR);
  // Storage for at least 35 entries is set aside, but no entry is added, so the count stays 0.
  EXPECT_GE(List().InitStorage(35, 16), 35);
  EXPECT_EQ(List().GetCount(), 0);
}

TEST_F(ListBoxTest, ScrollBarAppearsOnlyWhenEntriesDoNotFit) {
  // Read from the list box instead of written as a number, so the test holds for any height:
  // exactly this many entries fit, and one more does not.
  const int visible = List().VisibleCount();
  Fill(visible);
  EXPECT_FALSE(List().HasScrollBar());
  List().AddString("one more");
  EXPECT_TRUE(List().HasScrollBar());

  // With visible + 1 entries the last index is visible. Showing it moves the top by one, so entry
  // 0 is the one out of sight.
  List().SetCurSel(visible);  // the last one: scrolled into view
  EXPECT_EQ(List().GetTopIndex(), 1);
  const gdi::Rect r = List().DisplayRect();
  app.PostTap({r.right - 5, r.top + 4});  // the up arrow
  app.RunUntilIdle();
  EXPECT_EQ(List().GetTopIndex(), 0);
  app.PostTap({r.right - 5, r.bottom - 4});  // the down arrow
  app.RunUntilIdle();
  EXPECT_EQ(List().GetTopIndex(), 1);
}

TEST_F(ListBoxTest, SelectedEntryIsDrawnHighlighted) {
  Fill(3);
  TapRow(1);
  const gdi::Bitmap display = window::Automation(app).CopyDisplay();
  const gdi::Rect r = List().DisplayRect();
  // With entries 12 high, row 1 covers r.top + 13 to r.top + 24, and this gives r.top + 24. The
  // next line down belongs to row 2, which is not selected, so the pair of checks fixes the lower
  // edge of the highlight.
  const int rowY = r.top + 1 + 2 * List().ItemHeight() - 1;  // the last line of row 1
  EXPECT_EQ(display.GetPixel(r.right - 4, rowY), window::SELECTION_BACKGROUND);
  EXPECT_EQ(display.GetPixel(r.right - 4, rowY + 1), window::WINDOW_BACKGROUND);
  // The highlight stops short of the outermost column, which keeps the frame's colour.
  EXPECT_EQ(display.GetPixel(r.left, rowY), window::WINDOW_FRAME);
}

}  // namespace
