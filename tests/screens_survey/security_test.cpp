// The security screen: its counts, the list boxes kept in step with the lists, every button, the
// list files, and the alarm that its lists arm and silence.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/frame_parsers.h"
#include "platform/window/button_control.h"
#include "platform/window/dialog_units.h"
#include "platform/window/edit_box.h"
#include "platform/window/list_box.h"
#include "platform/window/messages.h"
#include "platform/window/push_button.h"
#include "screens/mac_keypad.h"
#include "screens/security.h"
#include "screens/security_form.h"
#include "survey_fixture.h"
#include "ui/colors.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace {

using survey_test::Canvas;
using survey_test::HostMessage;
using survey_test::RecordFields;

// Areas of the screen, as left, top, right and bottom, in which the tests look for the texts.
constexpr gdi::Rect kAuthorizedCount{10, 40, 170, 55};
constexpr gdi::Rect kUnauthorizedCount{10, 120, 170, 135};
constexpr gdi::Rect kRefusalRow{0, 244, 240, 256};
constexpr char kRefusal[] = "NOT A MAC ADDRESS - NOTHING ADDED";

// Takes the main window's place as the receiver of the state's messages. It counts the
// unauthorized access point message and drops the others, so a test can compare the number of
// alarms before and after a step.
class AlarmCounter : public model::AppMessageTarget {
 public:
  void PostAppMessage(std::uint32_t message) override {
    if (message == model::WM_APP_UNAUTHORIZED_AP) ++alarms;
  }
  void ShowWarning(const char*, const char*) override {}
  int alarms = 0;
};

class SecurityTest : public survey_test::SurveyScreenTest {
 protected:
  void SetUp() override {
    SurveyScreenTest::SetUp();
    security = &ShowScreen<screens::Security>(ui::SECURITY_CLASS, ui::SCREEN_SECURITY);
    state.SetMainWindow(&alarm);
  }

  // Each call draws on a new canvas, so text left from an earlier drawing cannot satisfy a later
  // check. The reference returned is good until the next call, which destroys that canvas. Drawing
  // also brings the list boxes up to date with lists that a test changed directly in the state.
  const Canvas& Repaint() {
    canvas = std::make_unique<Canvas>();
    Draw(*security, *canvas);
    return *canvas;
  }
  template <class Control>
  Control& Get(int id) {
    auto* control = security->GetControl<Control>(id);
    EXPECT_NE(control, nullptr) << id;
    return *control;
  }
  void Click(int id) { Get<window::ButtonControl>(id).Click(); }
  // Reads the rows the list box holds, not the list in the state. Comparing the result with
  // AuthEntries or UnauthEntries therefore tells whether the two are in step.
  std::vector<std::string> Items(int listId) {
    auto& box = Get<window::ListBox>(listId);
    std::vector<std::string> items;
    for (int i = 0; i < box.GetCount(); ++i) items.push_back(box.GetText(i));
    return items;
  }
  void WriteFile(std::string_view name, const std::string& text) {
    std::ofstream(HostFile(name), std::ios::binary) << text;
  }
  std::string ReadFile(std::string_view name) {
    std::ifstream in(HostFile(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // One intact frame of the address, as the parsers check it.
  void FrameFrom(const char* mac) {
    // The guard ends with this function, so it is no longer held when the test goes on to click or
    // repaint.
    model::TableGuard guard(table);
    model::CheckUnauthorized(state, guard, mac, 1);
  }

  AlarmCounter alarm;
  screens::Security* security = nullptr;
  std::unique_ptr<Canvas> canvas;
};

TEST_F(SecurityTest, ControlsSitAtTheirDialogRectangles) {
  struct Case {
    int id;
    gdi::Rect dlu;
  };
  // Each rectangle is a position followed by a size, in dialog units. The right-hand edges agree
  // that way: 125 + 25, 7 + 143 and 100 + 50 all come to 150.
  const Case cases[] = {
      {screens::IDC_AUTH_ENTRY, res::DluRect(7, 8, 107, 14)},
      {screens::IDC_AUTH_LIST, res::DluRect(7, 34, 107, 40)},
      {screens::IDC_UNAUTH_LIST, res::DluRect(7, 82, 107, 37)},
      {screens::IDC_CLEAR_UNAUTHORIZED, res::DluRect(125, 102, 25, 17)},
      {screens::IDC_GENERATE_AUTHORIZED, res::DluRect(7, 122, 143, 14)},
      {screens::IDC_RETRIEVE_LISTS, res::DluRect(100, 136, 50, 14)},
  };
  for (const Case& c : cases) {
    const window::Wnd* control = security->GetDlgItem(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->GetWindowRect(), window::MapDialogRect(c.dlu)) << c.id;
  }
  EXPECT_EQ(security->GetDlgItem(screens::IDC_CLEAR_AUTHORIZED)->GetWindowText(), "CLR  <---");
}

TEST_F(SecurityTest, CountsUseTheSingularForOneEntry) {
  struct Case {
    int entries;
    const char* authorized;
    const char* unauthorized;
  };
  const Case cases[] = {
      {0, "AUTHORIZED (0 items)", "UNAUTHORIZED (0 items)"},
      {1, "AUTHORIZED (1 item)", "UNAUTHORIZED (1 item)"},
      {35, "AUTHORIZED (35 items)", "UNAUTHORIZED (35 items)"},
  };
  for (const Case& c : cases) {
    // The lists outlive a round of the loop. Without clearing them, the last round would start
    // from the entry of the round before and show 36 items instead of 35.
    state.ClearAuthorized();
    state.ClearUnauthorized();
    for (int i = 0; i < c.entries; ++i) {
      // The same address goes in every time, so the expected 35 items also rest on the two lists
      // keeping duplicates when they are filled directly.
      state.AddAuthorized("02A0B1C2D3E4");
      state.AddUnauthorized("06DEADBEEF01");
    }
    const Canvas& shot = Repaint();
    EXPECT_TRUE(ShowsText(shot, c.authorized, kAuthorizedCount, 0, ui::BRIGHT_GREEN, ui::BLACK));
    EXPECT_TRUE(ShowsText(shot, c.unauthorized, kUnauthorizedCount, 0, ui::RED, ui::BLACK));
    // The same words in the other list's colour must not be found. This shows that the checks
    // above depend on the colour as well as on the text.
    EXPECT_FALSE(ShowsText(shot, c.authorized, kAuthorizedCount, 0, ui::RED, ui::BLACK));
    EXPECT_EQ(Items(screens::IDC_AUTH_LIST).size(), static_cast<size_t>(c.entries));
  }
  const Canvas& shot = Repaint();
  EXPECT_TRUE(ShowsText(shot, " MAIN ", {113, 257, 163, 267}, 0, ui::RED, ui::BLACK));
  EXPECT_EQ(shot.At(5, 5), ui::BLACK);
  EXPECT_EQ(shot.At(239, 269), ui::BLACK);
}

// A change made in the state reaches the box at the next repaint. Refilling a box would lose the
// row the user selected, so the screen has to refill it only after a change, not at every paint.
TEST_F(SecurityTest, ListBoxesFollowTheListsOnlyWhenTheyChanged) {
  state.AddUnauthorized("06DEADBEEF01");
  Repaint();
  EXPECT_EQ(Items(screens::IDC_UNAUTH_LIST), std::vector<std::string>{"06DEADBEEF01"});
  Get<window::ListBox>(screens::IDC_UNAUTH_LIST).SetCurSel(0);
  Repaint();  // nothing changed: the user's selection stays
  EXPECT_EQ(Get<window::ListBox>(screens::IDC_UNAUTH_LIST).GetCurSel(), 0);
}

// An address typed in any of the usual ways goes on the list as the 12 digits the table keys its
// records by, so it silences that access point's alarm; anything else is refused on the screen and
// left in the box to be put right.
TEST_F(SecurityTest, AddStoresAnAddressAsTheListsDigitsAndRefusesAnythingElse) {
  auto& entry = Get<window::EditBox>(screens::IDC_AUTH_ENTRY);
  entry.SetWindowText("02:1a:2b:00:01:03");
  Click(screens::IDC_ADD_AUTHORIZED);
  EXPECT_EQ(AuthEntries(), std::vector<std::string>{"021A2B000103"});
  EXPECT_TRUE(state.IsAuthorized("021A2B000103"));
  EXPECT_EQ(Items(screens::IDC_AUTH_LIST), std::vector<std::string>{"021A2B000103"});
  EXPECT_EQ(entry.GetWindowText(), "") << "the box is empty for the next address";
  EXPECT_FALSE(ShowsText(Repaint(), kRefusal, kRefusalRow, gdi::DT_CENTER, ui::RED, ui::BLACK));

  // The second text begins with twelve good digits, so it shows that an overlong input is refused
  // rather than cut to fit. "LAB1" is refused here although the list files may hold it: the
  // address check applies to what is typed, not to what is retrieved.
  for (const char* typed : {"hello", "02a0b1c2d3e4XYZ", "LAB1", ""}) {
    SCOPED_TRACE(typed);
    entry.SetWindowText(typed);
    Click(screens::IDC_ADD_AUTHORIZED);
    EXPECT_EQ(AuthEntries(), std::vector<std::string>{"021A2B000103"});
    EXPECT_EQ(Items(screens::IDC_AUTH_LIST), std::vector<std::string>{"021A2B000103"});
    EXPECT_EQ(entry.GetWindowText(), typed);
    EXPECT_TRUE(ShowsText(Repaint(), kRefusal, kRefusalRow, gdi::DT_CENTER, ui::RED, ui::BLACK));
  }
  // The word goes with the next command.
  Click(screens::IDC_SAVE_LISTS);
  EXPECT_FALSE(ShowsText(Repaint(), kRefusal, kRefusalRow, gdi::DT_CENTER, ui::RED, ui::BLACK));
  // Three groups of four digits with dots are accepted as well as pairs with colons. The new
  // address goes to the end of the list in capitals and without separators.
  entry.SetWindowText("021a.2b00.01ff");
  Click(screens::IDC_ADD_AUTHORIZED);
  EXPECT_EQ(AuthEntries(), (std::vector<std::string>{"021A2B000103", "021A2B0001FF"}));
}

// Where no keyboard is attached: the address box's focus opens the keypad over the lists, its keys
// type into the box (which keeps the focus), Add takes the address and closes the keypad.
TEST_F(SecurityTest, KeypadTypesAnAddressIntoTheBox) {
  auto& entry = Get<window::EditBox>(screens::IDC_AUTH_ENTRY);
  // The Done key's visibility stands for that of the whole keypad.
  const auto keypadShown = [&] { return Get<window::ButtonControl>(screens::IDC_KEYPAD_DONE).IsWindowVisible(); };
  EXPECT_FALSE(keypadShown());
  entry.OnSetFocus();  // as a tap on the box gives it
  EXPECT_TRUE(keypadShown());
  EXPECT_FALSE(Get<window::ListBox>(screens::IDC_AUTH_LIST).IsWindowVisible()) << "the keypad lies over the lists";
  // The sixteen digit keys have consecutive ids in the order of their values, so "A" is the first
  // id plus 10. Thirteen digits are typed, one too many, and the backspace takes the last 3 away.
  // If the box stopped at twelve, the backspace would leave only eleven.
  for (const char digit : std::string("021A2B0001033")) Click(screens::IDC_KEYPAD_FIRST + std::stoi(std::string(1, digit), nullptr, 16));
  Click(screens::IDC_KEYPAD_BACKSPACE);
  EXPECT_EQ(entry.GetWindowText(), "021A2B000103");
  EXPECT_EQ(Get<window::PushButton>(screens::IDC_KEYPAD_FIRST + 0xB).GetWindowText(), "B");
  EXPECT_FALSE(Get<window::ButtonControl>(screens::IDC_KEYPAD_FIRST).AcceptsFocus());
  Click(screens::IDC_ADD_AUTHORIZED);
  EXPECT_EQ(AuthEntries(), std::vector<std::string>{"021A2B000103"});
  EXPECT_FALSE(keypadShown());
  EXPECT_TRUE(Get<window::ListBox>(screens::IDC_AUTH_LIST).IsWindowVisible());
  EXPECT_TRUE(ShowsText(Repaint(), "AUTHORIZED (1 item)", kAuthorizedCount, 0, ui::BRIGHT_GREEN, ui::BLACK));

  entry.OnSetFocus();  // as a tap on the box gives it
  // The same text was found just above with the keypad closed, so its absence here is due to the
  // open keypad.
  EXPECT_FALSE(ShowsText(Repaint(), "AUTHORIZED (1 item)", kAuthorizedCount, 0, ui::BRIGHT_GREEN, ui::BLACK))
      << "the counts are not drawn between the keys";
  Click(screens::IDC_KEYPAD_DONE);
  EXPECT_FALSE(keypadShown());
}

// Enter in the address box is Add, as a form's default action.
TEST_F(SecurityTest, EnterInTheBoxAddsTheAddress) {
  auto& entry = Get<window::EditBox>(screens::IDC_AUTH_ENTRY);
  entry.SetWindowText("02-1A-2B-00-01-03");
  // The key goes to the edit box, not to the screen, so the box has to pass Enter on for the
  // address to be added. The address is typed with hyphens, a third accepted way of writing it.
  entry.SendMessage(window::WM_KEYDOWN, window::VK_RETURN, 1);
  EXPECT_EQ(AuthEntries(), std::vector<std::string>{"021A2B000103"});
}

TEST_F(SecurityTest, DeleteRemovesTheSelectedEntryAndNothingWithoutOne) {
  for (const char* mac : {"02A0B1C2D301", "02A0B1C2D302", "02A0B1C2D303"}) state.AddAuthorized(mac);
  Repaint();
  // No row is selected yet, so this click must leave all three entries.
  Click(screens::IDC_DELETE_AUTHORIZED);
  EXPECT_EQ(AuthEntries().size(), 3u);
  Get<window::ListBox>(screens::IDC_AUTH_LIST).SetCurSel(0);
  Click(screens::IDC_DELETE_AUTHORIZED);
  EXPECT_EQ(AuthEntries(), (std::vector<std::string>{"02A0B1C2D302", "02A0B1C2D303"}));
  // There is no repaint between the click and this comparison: the button's own handling has to
  // bring the box up to date, or its rows would no longer match the entries a later selection
  // refers to.
  EXPECT_EQ(Items(screens::IDC_AUTH_LIST), AuthEntries());
}

TEST_F(SecurityTest, SaveThenRetrieveRestoresBothListsByteForByte) {
  for (const char* mac : {"02A0B1C2D3E4", "02F1E2D3C4B5", "LAB1"}) state.AddAuthorized(mac);
  Click(screens::IDC_SAVE_LISTS);
  EXPECT_EQ(ReadFile("auth.lst"), "3\n02A0B1C2D3E4\n02F1E2D3C4B5\nLAB1\n");
  EXPECT_EQ(ReadFile("unauth.lst"), "0\n");

  // Both lists are made to differ from the files, one by losing its entries and the other by
  // gaining one. Retrieving must refill the first and empty the second, since a saved count of 0
  // replaces the list with an empty one.
  state.ClearAuthorized();
  state.AddUnauthorized("06DEADBEEF01");
  Click(screens::IDC_RETRIEVE_LISTS);
  EXPECT_EQ(AuthEntries(), (std::vector<std::string>{"02A0B1C2D3E4", "02F1E2D3C4B5", "LAB1"}));
  EXPECT_TRUE(UnauthEntries().empty());
  Repaint();
  EXPECT_EQ(Items(screens::IDC_AUTH_LIST), AuthEntries());
  // Saving what was just retrieved must give the same bytes, so repeated saving and retrieving
  // does not alter the files.
  Click(screens::IDC_SAVE_LISTS);
  EXPECT_EQ(ReadFile("auth.lst"), "3\n02A0B1C2D3E4\n02F1E2D3C4B5\nLAB1\n");
  EXPECT_EQ(ReadFile("unauth.lst"), "0\n");
}

TEST_F(SecurityTest, RetrieveTakesWhatBrokenFilesHold) {
  std::string many = "1500\n";
  // Eight fixed characters and a number from 1000 to 2499 make entries of exactly 12 characters,
  // which are not cut. The 999th has i = 998 and so ends in 1998.
  for (int i = 0; i < 1500; ++i) many += "02A0B1C2" + std::to_string(1000 + i) + "\n";
  WriteFile("auth.lst", many);
  // A negative count reads as an empty list, not as a missing file, so the entry added below is
  // replaced by nothing.
  WriteFile("unauth.lst", "-4\n06DEADBEEF01\n");
  state.AddUnauthorized("06DEADBEEF02");
  Click(screens::IDC_RETRIEVE_LISTS);
  EXPECT_EQ(AuthEntries().size(), 999u);
  EXPECT_EQ(AuthEntries().back(), "02A0B1C21998");
  EXPECT_TRUE(UnauthEntries().empty());

  // The count promises five entries but two lines follow, and the second of them is cut from 16
  // characters to 12. Both are taken as they come.
  WriteFile("auth.lst", "5\nLAB1\n0123456789ABCDEF\n");
  std::filesystem::remove(HostFile("unauth.lst"));
  state.AddUnauthorized("06DEADBEEF03");
  Click(screens::IDC_RETRIEVE_LISTS);
  EXPECT_EQ(AuthEntries(), (std::vector<std::string>{"LAB1", "0123456789AB"}));
  EXPECT_EQ(UnauthEntries(), std::vector<std::string>{"06DEADBEEF03"});  // no file: the list stays
}

TEST_F(SecurityTest, SaveThatCannotWriteLeavesTheOldFileAndTheLists) {
  // The old file holds an address that is not in the lists, so the check below can tell an
  // untouched file from a rewritten one.
  WriteFile("auth.lst", "1\n02A0B1C2D3E4\n");
  std::filesystem::create_directory(HostFile("auth.lst.new"));  // where the new file would be written
  state.AddAuthorized("02F1E2D3C4B5");
  state.AddAuthorized("LAB1");
  Click(screens::IDC_SAVE_LISTS);
  EXPECT_EQ(ReadFile("auth.lst"), "1\n02A0B1C2D3E4\n");
  EXPECT_EQ(AuthEntries(), (std::vector<std::string>{"02F1E2D3C4B5", "LAB1"}));
  EXPECT_EQ(ReadFile("unauth.lst"), "0\n");  // the other file is still saved
}

// Add, the two CLR buttons and RETRIEVE repaint the screen at once; GENERATE and SAVE leave it
// to the next repaint.
TEST_F(SecurityTest, OnlyTheButtonsThatChangeWhatIsShownRepaintAtOnce) {
  // Gives GENERATE something to put on the list, which the last check of this test looks for.
  AddRecord({"02A0B1C2D3E4"});
  struct Case {
    int id;
    bool repaints;
  };
  // The order matters: GENERATE comes after the button that clears the authorized list, or its
  // entry would be gone by the final check. Add is clicked with an empty box, which is a refusal,
  // and it still repaints because the refusal has to be shown. RETRIEVE finds no files here and
  // repaints all the same.
  const Case cases[] = {
      {screens::IDC_ADD_AUTHORIZED, true},      {screens::IDC_CLEAR_AUTHORIZED, true},
      {screens::IDC_CLEAR_UNAUTHORIZED, true},  {screens::IDC_RETRIEVE_LISTS, true},
      {screens::IDC_GENERATE_AUTHORIZED, false}, {screens::IDC_SAVE_LISTS, false},
  };
  for (const Case& c : cases) {
    // Settling first leaves no repaint pending, so one that is needed after the click was asked
    // for by that click.
    Settle();
    ASSERT_FALSE(security->NeedsPaint()) << c.id;
    Click(c.id);
    EXPECT_EQ(security->NeedsPaint(), c.repaints) << c.id;
  }
  Settle();
  EXPECT_EQ(AuthEntries(), std::vector<std::string>{"02A0B1C2D3E4"}) << "GENERATE did its work";
}

TEST_F(SecurityTest, GenerateAuthorizesTheWholeTableInTableOrder) {
  // The records go in with mixed signal values so that table order differs from the order of
  // adding. From weakest to strongest they run -90, -70, -60, -50, -40, which puts 02A0B1C2D302
  // first and 02A0B1C2D303 last. Stations are taken along with access points.
  AddRecord({"02A0B1C2D301", "A", -50, 6, model::KIND_ACCESS_POINT});
  AddRecord({"02A0B1C2D3A1", "", -70, 6, model::KIND_STATION});
  AddRecord({"02A0B1C2D302", "B", -90, 11, model::KIND_ACCESS_POINT});
  AddRecord({"02A0B1C2D3A2", "", -60, 6, model::KIND_STATION});
  AddRecord({"02A0B1C2D303", "C", -40, 1, model::KIND_ACCESS_POINT});
  state.AddAuthorized("LAB1");
  state.AddUnauthorized("02A0B1C2D302");
  Click(screens::IDC_GENERATE_AUTHORIZED);
  const std::vector<std::string> weakestFirst = {"02A0B1C2D302", "02A0B1C2D3A1", "02A0B1C2D3A2", "02A0B1C2D301",
                                                 "02A0B1C2D303"};
  // "LAB1" is gone, so the generated list replaces the old one instead of being appended to it.
  EXPECT_EQ(AuthEntries(), weakestFirst);
  EXPECT_EQ(Items(screens::IDC_AUTH_LIST), weakestFirst);
  // Generating leaves the unauthorized list alone, even where an address now stands on both lists.
  EXPECT_EQ(UnauthEntries(), std::vector<std::string>{"02A0B1C2D302"});
  EXPECT_TRUE(ShowsText(Repaint(), "AUTHORIZED (5 items)", kAuthorizedCount, 0, ui::BRIGHT_GREEN, ui::BLACK));
}

TEST_F(SecurityTest, AuthMovesTheEntryAndSilencesItsAlarm) {
  state.Switches().securityEnabled = 1;
  state.AddAuthorized("02A0B1C2D3E4");
  // Neither address is on a list yet, so each raises one alarm and goes onto the unauthorized
  // list.
  FrameFrom("06DEADBEEF01");
  FrameFrom("06DEADBEEF02");
  EXPECT_EQ(alarm.alarms, 2);
  // The frames changed only the state. The box needs this repaint to hold the rows before one can
  // be selected.
  Repaint();
  ASSERT_EQ(Items(screens::IDC_UNAUTH_LIST), (std::vector<std::string>{"06DEADBEEF01", "06DEADBEEF02"}));

  Click(screens::IDC_AUTHORIZE);  // nothing selected: nothing moves
  EXPECT_EQ(UnauthEntries().size(), 2u);
  Get<window::ListBox>(screens::IDC_UNAUTH_LIST).SetCurSel(0);
  Click(screens::IDC_AUTHORIZE);
  EXPECT_EQ(AuthEntries(), (std::vector<std::string>{"02A0B1C2D3E4", "06DEADBEEF01"}));
  EXPECT_EQ(UnauthEntries(), std::vector<std::string>{"06DEADBEEF02"});
  EXPECT_EQ(Items(screens::IDC_UNAUTH_LIST), UnauthEntries());
  // Neither frame may raise an alarm, so the count stays at 2: the first address is now
  // authorized, and the second is still on the unauthorized list, where it has already been
  // reported.
  FrameFrom("06DEADBEEF01");
  FrameFrom("06DEADBEEF02");
  EXPECT_EQ(alarm.alarms, 2);
}

TEST_F(SecurityTest, ClearingTheUnauthorizedListArmsTheAlarmAgain) {
  state.Switches().securityEnabled = 1;
  FrameFrom("06DEADBEEF01");
  // The second frame finds its address already on the unauthorized list and stays silent, so two
  // frames give one alarm.
  FrameFrom("06DEADBEEF01");
  EXPECT_EQ(alarm.alarms, 1);
  Repaint();
  Click(screens::IDC_CLEAR_UNAUTHORIZED);
  EXPECT_TRUE(UnauthEntries().empty());
  EXPECT_TRUE(Items(screens::IDC_UNAUTH_LIST).empty());
  // With the list emptied the address counts as new again, and the total goes from 1 to 2.
  FrameFrom("06DEADBEEF01");
  EXPECT_EQ(alarm.alarms, 2);

  state.AddAuthorized("06DEADBEEF01");
  Click(screens::IDC_CLEAR_AUTHORIZED);
  EXPECT_TRUE(AuthEntries().empty());
}

TEST_F(SecurityTest, DownKeyIdlesTheBoardAndOpensTheMainMenu) {
  // Another key is released first to show that it sends nothing. This must be checked before the
  // down key, which adds the message expected below.
  security->OnKeyUp(window::VK_UP, 1, 0);
  EXPECT_TRUE(state.sent.empty());
  security->OnKeyUp(window::VK_DOWN, 1, 0);
  EXPECT_EQ(state.sent, (std::vector<HostMessage>{{3, {0}}}));
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MAIN);
}

TEST_F(SecurityTest, IncTapCountsTheMarkerThoughTheBoxIsNotDrawn) {
  // Nothing is painted before the tap, so its position alone has to decide that it counts.
  security->OnLButtonDown(window::MK_LBUTTON, {230, 250});
  EXPECT_EQ(state.Switches().markerNumber, 1);
}

}  // namespace
