// The one-line edit box: typing into the focused box, the clear message that deletes only the
// selection, and sideways scrolling that keeps the caret in view.
#include <gtest/gtest.h>

#include "platform/window/automation.h"
#include "platform/window/edit_box.h"
#include "platform/window/messages.h"
#include "platform/window/ui_colors.h"
#include "form_fixture.h"

namespace {

using window::EditBox;
using window_test::EDIT_ID;
using window_test::FormFixture;

class EditBoxTest : public FormFixture {
 protected:
  EditBox& Edit() { return Get<EditBox>(EDIT_ID); }
  void TapEditAndType(const std::string& text) {
    app.PostTap(CentreOf(EDIT_ID));
    app.PostText(text);
    app.RunUntilIdle();
  }
};

TEST_F(EditBoxTest, TextGoesIntoTheBoxOnlyOnceATapFocusedIt) {
  app.PostText("lost");
  app.RunUntilIdle();
  EXPECT_EQ(Edit().GetWindowText(), "");
  TapEditAndType("02a0b1c2d3e4XYZ");
  EXPECT_EQ(Edit().GetWindowText(), "02a0b1c2d3e4XYZ");
  EXPECT_TRUE(Edit().HasFocus());
}

TEST_F(EditBoxTest, TypedTextIsLatin1AndOnlyPrintableCharactersAndBackspaceCount) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},       // U+00E9 fits Latin-1
      {"\xE2\x82\xAC" "5", "?5"},       // the euro sign does not
      {"ab\bc", "ac"},                  // backspace deletes the character before the caret
      {"\b\bx", "x"},                   // and does nothing at the start
      {"a\tb\nc\rd", "abcd"},           // a one-line box ignores the other control characters
      {"\xC3", "?"},                    // a broken sequence is not taken as bytes nobody typed
  };
  for (const Case& c : cases) {
    Edit().SetWindowText("");
    TapEditAndType(c.typed);
    EXPECT_EQ(Edit().GetWindowText(), c.stored) << "typed " << c.typed;
  }
}

// A keyboard's editing keys reach the focused box; the arrows stay the screen's soft keys.
TEST_F(EditBoxTest, EditingKeysGoToTheFocusedBoxAndArrowsToTheScreen) {
  TapEditAndType("02a0b1");
  struct Case {
    unsigned key;
    const char* typedAfter;
    const char* text;
  };
  const Case cases[] = {
      {window::VK_HOME, "x", "x02a0b1"},
      {window::VK_DELETE, "", "x2a0b1"},   // the character after the caret
      {window::VK_END, "y", "x2a0b1y"},
      {window::VK_DELETE, "", "x2a0b1y"},  // nothing after the caret
  };
  for (const Case& c : cases) {
    app.PostKey(c.key);
    app.PostText(c.typedAfter);
    app.RunUntilIdle();
    EXPECT_EQ(Edit().GetWindowText(), c.text) << "key " << c.key;
  }
  Edit().SetSel(1, 3);
  app.PostKey(window::VK_DELETE);
  app.RunUntilIdle();
  EXPECT_EQ(Edit().GetWindowText(), "x0b1y") << "Delete takes the selection";
  EXPECT_TRUE(form->keysDown.empty());
  app.PostKey(window::VK_LEFT);
  app.RunUntilIdle();
  EXPECT_EQ(form->keysDown, std::vector<unsigned>{window::VK_LEFT});
}

// The parent hears the box take the focus, and Enter pressed in it; the box keeps its text.
TEST_F(EditBoxTest, FocusAndEnterAreToldToTheForm) {
  TapEditAndType("021A2B000103");
  app.PostKey(window::VK_RETURN);
  app.RunUntilIdle();
  const std::vector<std::pair<unsigned, unsigned>> told = {{EDIT_ID, window::EN_SETFOCUS}, {EDIT_ID, window::EN_ENTER}};
  EXPECT_EQ(form->notifications, told);
  EXPECT_TRUE(form->commands.empty());
  EXPECT_EQ(Edit().GetWindowText(), "021A2B000103");
}

TEST_F(EditBoxTest, ClearDeletesTheSelectionOnly) {
  struct Case {
    int start;
    int end;
    const char* left;
  };
  const Case cases[] = {
      {12, 15, "02a0b1c2d3e4"},
      {0, 2, "a0b1c2d3e4XYZ"},
      {5, 5, "02a0b1c2d3e4XYZ"},  // no selection: nothing goes
      {0, -1, ""},                // everything selected
      {15, 12, "02a0b1c2d3e4"},   // given backwards
  };
  for (const Case& c : cases) {
    Edit().SetWindowText("02a0b1c2d3e4XYZ");
    Edit().SetSel(c.start, c.end);
    Edit().SendMessage(window::WM_CLEAR);
    EXPECT_EQ(Edit().GetWindowText(), c.left) << c.start << ".." << c.end;
  }
}

TEST_F(EditBoxTest, TypingReplacesTheSelection) {
  Edit().SetWindowText("0123456789");
  app.PostTap(CentreOf(EDIT_ID));
  app.PostTask([&] { Edit().SetSel(2, 5); });
  app.PostText("x");
  app.RunUntilIdle();
  EXPECT_EQ(Edit().GetWindowText(), "01x56789");
  EXPECT_EQ(Edit().Caret(), 3);
}

TEST_F(EditBoxTest, LongTextScrollsToKeepTheCaretInView) {
  const gdi::Rect box = Edit().GetClientRect();
  TapEditAndType("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
  EXPECT_GT(Edit().ScrollOffset(), 0);
  // The caret, at the end of the text, is drawn inside the box.
  const gdi::Bitmap display = window::Automation(app).CopyDisplay();
  const gdi::Rect onDisplay = Edit().DisplayRect();
  int caretColumns = 0;
  for (int x = onDisplay.left + 1; x < onDisplay.right - 1; ++x) {
    bool column = true;
    for (int y = onDisplay.top + 7; y < onDisplay.bottom - 7; ++y) {
      column = column && display.GetPixel(x, y) == window::WINDOW_TEXT;
    }
    caretColumns += column ? 1 : 0;
  }
  EXPECT_GE(caretColumns, 1);

  Edit().SetSel(0, 0);
  EXPECT_EQ(Edit().ScrollOffset(), 0);
  EXPECT_LT(box.Width(), 200);
}

TEST_F(EditBoxTest, ShortTextDoesNotScroll) {
  TapEditAndType("LAB1");
  EXPECT_EQ(Edit().ScrollOffset(), 0);
}

TEST_F(EditBoxTest, TapPutsTheCaretAtTheNearestCharacter) {
  Edit().SetWindowText("0123456789");
  const gdi::Rect r = Edit().DisplayRect();
  app.PostTap({r.left + 2, (r.top + r.bottom) / 2});
  app.PostText("x");
  app.RunUntilIdle();
  EXPECT_EQ(Edit().GetWindowText(), "x0123456789");
}

TEST_F(EditBoxTest, LimitKeepsTheTextShort) {
  Edit().SetLimitText(5);
  TapEditAndType("1234567");
  EXPECT_EQ(Edit().GetWindowText(), "12345");
}

// No box holds more than the default limit, whatever it is asked to take, so typing stops there.
TEST_F(EditBoxTest, NoBoxHoldsMoreThanTheDefaultLimit) {
  for (const std::size_t asked : {std::size_t{0}, EditBox::DEFAULT_TEXT_LIMIT + 1, std::size_t{1} << 40}) {
    Edit().SetWindowText("");
    Edit().SetLimitText(asked);
    TapEditAndType(std::string(EditBox::DEFAULT_TEXT_LIMIT + 500, 'A'));
    EXPECT_EQ(Edit().GetWindowText().size(), EditBox::DEFAULT_TEXT_LIMIT) << "limit asked: " << asked;
  }
}

TEST_F(EditBoxTest, TextIsNotTypedIntoABoxOnAHiddenScreen) {
  TapEditAndType("ab");
  auto* other = frame.AdoptView(std::make_unique<window_test::CountingView>(), "Main", 11);
  frame.SetActiveView(other);
  app.PostText("cd");
  app.RunUntilIdle();
  EXPECT_EQ(Edit().GetWindowText(), "ab");
}

}  // namespace
