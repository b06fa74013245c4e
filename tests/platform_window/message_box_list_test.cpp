// Which open box the stylus reaches. A box the UI thread shows is modal: only the newest box
// takes the stylus, wherever it goes down. A worker's box takes it only where it lies, so the
// screen around it stays in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/message_box.h"
#include "platform/window/message_box_list.h"

namespace {

using window::MessageBoxList;

// What a case needs to open a box; modal stands for a box of the UI thread, false for a worker's.
struct BoxToOpen {
  const char* text;
  bool modal;
};

// Where the case taps, turned into a point by the layout in the test below.
enum class Where { Button, Body, Outside };

struct StylusCase {
  const char* name;
  std::vector<BoxToOpen> boxes;  // oldest first; all the same size, so they lie on each other
  Where where;
  bool taken;                          // StylusDown's answer: the boxes took the stylus
  std::optional<std::string> closed;  // the text of the box the tap answered
};

// Taking the stylus and closing a box are separate results: a tap on a box's body is taken but
// answers nothing. On a button the newest box wins, modal or not. Beside the boxes it counts
// whether any modal box is open, even one that lies under a worker's.
const StylusCase STYLUS_CASES[] = {
    {"worker's box, tap on its button", {{"battery", false}}, Where::Button, true, "battery"},
    {"worker's box, tap on its body", {{"battery", false}}, Where::Body, true, std::nullopt},
    {"worker's box, tap beside it", {{"battery", false}}, Where::Outside, false, std::nullopt},
    {"modal box, tap beside it", {{"version", true}}, Where::Outside, true, std::nullopt},
    {"modal box, tap on its button", {{"version", true}}, Where::Button, true, "version"},
    {"two workers' boxes, the newer is on top", {{"battery", false}, {"clicker", false}}, Where::Button, true,
     "clicker"},
    {"worker's box over a modal one", {{"version", true}, {"battery", false}}, Where::Button, true, "battery"},
    {"modal box over a worker's", {{"battery", false}, {"version", true}}, Where::Button, true, "version"},
    {"modal box under a worker's, tap beside both", {{"version", true}, {"battery", false}}, Where::Outside, true,
     std::nullopt},
};

TEST(MessageBoxListStylus, TheBoxUnderTheStylusOrTheModalOneTakesIt) {
  for (const StylusCase& c : STYLUS_CASES) {
    // A new list for each case, so that no box or press is carried over.
    MessageBoxList list;
    for (const BoxToOpen& box : c.boxes) list.Open(box.text, "Box", window::MB_OK, box.modal);
    // Worked out from "battery" for all cases. The other texts also have seven letters, and
    // caption and buttons are the same.
    const window::MessageBoxLayout layout = window::LayOutMessageBox("battery", "Box", window::MB_OK);
    const gdi::Rect ok = layout.buttons.at(0).rect;
    const gdi::Point point = c.where == Where::Button ? gdi::Point{ok.left + 1, ok.top + 1}
                             : c.where == Where::Body ? gdi::Point{layout.text.left + 1, layout.text.top + 1}
                                                      : gdi::Point{layout.frame.left - 1, layout.frame.top};
    EXPECT_EQ(list.StylusDown(point), c.taken) << c.name;
    // The lift is sent even when the press was not taken; it must then answer nothing. A value is
    // expected only in the cases that name a closed box.
    const std::optional<int> result = list.StylusUp(point);
    EXPECT_EQ(result.has_value(), c.closed.has_value()) << c.name;
    std::vector<std::string> left;
    for (const window::MessageBoxInfo& box : list.Snapshot()) left.push_back(box.text);
    // One box fewer if the tap answered one, otherwise all of them: two workers' boxes with the
    // newer closed leave 1.
    EXPECT_EQ(left.size(), c.boxes.size() - (c.closed ? 1 : 0)) << c.name;
    if (c.closed) {
      // The count alone would not notice the wrong box closing, so the named text must be gone as
      // well.
      EXPECT_EQ(std::count(left.begin(), left.end(), *c.closed), 0) << c.name;
    }
  }
}

TEST(MessageBoxListStylus, AModalBoxOpeningWhileAWorkersButtonIsDownTakesThePressAway) {
  MessageBoxList list;
  list.Open("battery", "Box", window::MB_OK, false);
  const gdi::Rect ok = window::LayOutMessageBox("battery", "Box", window::MB_OK).buttons.at(0).rect;
  ASSERT_TRUE(list.StylusDown({ok.left, ok.top}));
  // Has the same text, so its button lies exactly on the worker's. The lift below would hit a
  // button in either box, so only the lost press can explain that neither is answered.
  list.Open("battery", "Box", window::MB_OK, true);
  EXPECT_FALSE(list.StylusUp({ok.left, ok.top}).has_value());
  EXPECT_EQ(list.Snapshot().size(), 2u);
}

TEST(MessageBoxListStylus, CoversOnlyWhereABoxLies) {
  MessageBoxList list;
  const gdi::Rect frame = window::LayOutMessageBox("battery", "Box", window::MB_OK).frame;
  // The same point is asked about before and after opening, so it is the box that makes the
  // difference.
  EXPECT_FALSE(list.Covers({frame.left, frame.top}));
  list.Open("battery", "Box", window::MB_OK, false);
  EXPECT_TRUE(list.Covers({frame.left, frame.top}));
  EXPECT_TRUE(list.Covers({frame.right - 1, frame.bottom - 1}));
  // The right edge is exclusive: column right - 1 still belongs to the box, column right does not.
  EXPECT_FALSE(list.Covers({frame.right, frame.bottom - 1}));
  EXPECT_FALSE(list.Covers({frame.left - 1, frame.top}));
}

}  // namespace
