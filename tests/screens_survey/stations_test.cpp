// The station list drawn into a real framebuffer and driven by its keys and taps: pages, filters,
// the channel strip and the row that picks the access point for the multipath screen.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "model/announced_security.h"
#include "model/board_mode.h"
#include "platform/gdi/font.h"
#include "platform/window/messages.h"
#include "platform/window/view_factory.h"
#include "screens/stations.h"
#include "survey_fixture.h"
#include "ui/colors.h"
#include "ui/command_ids.h"
#include "ui/screen_classes.h"
#include "ui/screen_fonts.h"
#include "ui/screen_numbers.h"

namespace {

using survey_test::Canvas;
using survey_test::HostMessage;
using survey_test::RecordFields;
using survey_test::TextFont;

// The two halves of the footer leave column 120 between them. ShowsText compares the whole
// rectangle, so a stray pixel beside the words fails a check as surely as a wrong letter.
constexpr gdi::Rect kPageText{0, 223, 120, 237};
constexpr gdi::Rect kItemText{121, 223, 240, 237};

// Rows count from 1 and are 25 pixels apart, with two lines of text in a row. For row 1 the upper
// line runs from y 97 to 107 and the lower from 109 to 119. Row 0 would give the cells of the
// column headings.
constexpr gdi::Rect ItemCell(int row) { return {5, 25 * row + 72, 20, 25 * row + 82}; }
constexpr gdi::Rect TypeCell(int row) { return {5, 25 * row + 84, 20, 25 * row + 94}; }
constexpr gdi::Rect ChannelCell(int row) { return {25, 25 * row + 72, 45, 25 * row + 82}; }
constexpr gdi::Rect AuthCell(int row) { return {25, 25 * row + 84, 45, 25 * row + 94}; }
constexpr gdi::Rect MacCell(int row) { return {50, 25 * row + 72, 200, 25 * row + 82}; }
constexpr gdi::Rect SsidCell(int row) { return {50, 25 * row + 84, 200, 25 * row + 94}; }
constexpr gdi::Rect LevelCell(int row) { return {205, 25 * row + 72, 235, 25 * row + 82}; }
constexpr gdi::Rect PrivacyCell(int row) { return {205, 25 * row + 84, 235, 25 * row + 94}; }

// The tests compare the whole list of sent messages with one of these, so a second or an extra
// message to the board fails them too.
const HostMessage kModeOneChannel{3, {1}};
const HostMessage kModeScanAll{3, {4}};
const HostMessage kModeIdle{3, {0}};

// A view that stands in for the multipath screen while this program has none.
class MultipathStandIn : public window::View {};

// Starts each test on the station list with the board scanning all channels. Records are added by
// the test itself, and a picture exists only after Repaint, which the text checks below need.
class StationsTest : public survey_test::SurveyScreenTest {
 protected:
  void SetUp() override {
    SurveyScreenTest::SetUp();
    stations = &ShowScreen<screens::Stations>(ui::STATIONS_CLASS, ui::SCREEN_STATIONS);
    // With this mode the list is not narrowed to one channel, so a test that wants that filter has
    // to set the mode itself.
    state.Link().boardMode = model::MODE_SCAN_ALL;
  }

  // Draws into a new canvas, so pixels left by an earlier picture cannot satisfy a later check.
  // The returned reference dies with the next call, which replaces the canvas.
  const Canvas& Repaint() {
    canvas = std::make_unique<Canvas>();
    Draw(*stations, *canvas);
    return *canvas;
  }

  ::testing::AssertionResult RowText(const gdi::Rect& cell, std::string_view text) {
    return ShowsText(*canvas, text, cell, 0, ui::BLACK, ui::AMBER, TextFont::Small);
  }
  ::testing::AssertionResult FooterTexts(std::string_view page, std::string_view items) {
    // A wrong page text is returned at once, so the failure message is about the half of the
    // footer that differs first.
    auto pageShown = ShowsText(*canvas, page, kPageText, gdi::DT_CENTER, ui::WHITE, ui::BLACK, TextFont::Small);
    if (!pageShown) return pageShown;
    return ShowsText(*canvas, items, kItemText, gdi::DT_CENTER, ui::WHITE, ui::BLACK, TextFont::Small);
  }
  // A row that shows nothing is amber all over its cells.
  ::testing::AssertionResult RowEmpty(int row) {
    // An empty text leaves just the background to compare, so one pixel that is not amber fails
    // the cell. The type, channel, authorization and privacy cells are not looked at here.
    for (const gdi::Rect& cell : {ItemCell(row), MacCell(row), SsidCell(row), LevelCell(row)}) {
      auto empty = RowText(cell, "");
      if (!empty) return empty << " in row " << row;
    }
    return ::testing::AssertionSuccess();
  }

  // Adds up to eight access points, the length of the address list; a larger count would read past
  // its end.
  void AddAccessPoints(int count) {
    static const char* const kMacs[] = {"02A0B1C2D301", "02A0B1C2D302", "02A0B1C2D303", "02A0B1C2D304",
                                        "02A0B1C2D305", "02A0B1C2D306", "02A0B1C2D307", "02A0B1C2D308"};
    // The levels climb by one from -90, so the weakest-first order of the list is also the order
    // of kMacs. The seventh record, i = 6, gets -84.
    for (int i = 0; i < count; ++i) AddRecord({kMacs[i], "NET", static_cast<std::int16_t>(-90 + i), 6});
  }

  // Calls the handler directly, so its effect is complete when this returns and no message loop
  // has to run.
  void Key(unsigned key) { stations->OnKeyUp(key, 1, 0); }
  void Tap(int x, int y) { stations->OnLButtonDown(window::MK_LBUTTON, {x, y}); }

  // Borrowed from the frame. The tests that leave this screen look at the frame and the state
  // afterwards, not at this pointer.
  screens::Stations* stations = nullptr;
  std::unique_ptr<Canvas> canvas;
};

TEST_F(StationsTest, EmptyTableShowsPageOneOfOneWithNoItems) {
  Repaint();
  // An empty table still counts as one page, and zero takes the plural. The space before the left
  // arrows belongs to the expected text.
  EXPECT_TRUE(FooterTexts("<< PAGE 1 OF 1 >>", " << 0 Items >>"));
  EXPECT_FALSE(FooterTexts("<< PAGE 1 OF 2 >>", " << 0 Items >>"));  // the probe tells texts apart
  for (int row = 1; row <= 5; ++row) EXPECT_TRUE(RowEmpty(row));
  EXPECT_TRUE(stations->LastPage());
}

TEST_F(StationsTest, SevenRecordsGoOverTwoPagesNumberedOnward) {
  AddAccessPoints(7);
  Repaint();
  EXPECT_TRUE(FooterTexts("<< PAGE 1 OF 2 >>", " << 7 Items >>"));
  EXPECT_TRUE(RowText(ItemCell(1), "1"));
  EXPECT_TRUE(RowText(MacCell(1), "02A0B1C2D301"));  // the weakest first
  EXPECT_TRUE(RowText(ItemCell(5), "5"));
  EXPECT_FALSE(stations->LastPage());

  Key(window::VK_DOWN);
  EXPECT_EQ(stations->Page(), 2);
  Repaint();
  EXPECT_TRUE(FooterTexts("<< PAGE 2 OF 2 >>", " << 7 Items >>"));
  // Numbers run on across pages: with five rows to a page, row 1 of page 2 is 5 + 1 = 6.
  EXPECT_TRUE(RowText(ItemCell(1), "6"));
  EXPECT_FALSE(RowText(ItemCell(1), "1"));
  EXPECT_TRUE(RowText(MacCell(1), "02A0B1C2D306"));
  EXPECT_TRUE(RowText(ItemCell(2), "7"));
  EXPECT_TRUE(RowText(LevelCell(2), "-84"));
  EXPECT_TRUE(RowEmpty(3));
  EXPECT_TRUE(stations->LastPage());

  // Neither end wraps round: a further press down stays on page 2, and of the two presses up the
  // second stays on page 1.
  Key(window::VK_DOWN);
  EXPECT_EQ(stations->Page(), 2);
  Key(window::VK_UP);
  Key(window::VK_UP);
  EXPECT_EQ(stations->Page(), 1);
}

// Two quick presses before the screen repaints still stop at the last page.
TEST_F(StationsTest, QuickPressesStopAtTheLastPage) {
  AddAccessPoints(7);
  Repaint();
  Key(window::VK_DOWN);
  Key(window::VK_DOWN);
  EXPECT_EQ(stations->Page(), 2);
  EXPECT_TRUE(stations->LastPage());
}

// Five records fill one page exactly: there is no second, empty page to turn to.
TEST_F(StationsTest, ExactlyFiveRecordsAreOnePage) {
  AddAccessPoints(5);
  Repaint();
  // Counting pages as 5 / 5 + 1 would say 2 here, so this case pins the rounding at a full page.
  EXPECT_TRUE(FooterTexts("<< PAGE 1 OF 1 >>", " << 5 Items >>"));
  EXPECT_TRUE(stations->LastPage());
  Key(window::VK_DOWN);
  EXPECT_EQ(stations->Page(), 1);
}

TEST_F(StationsTest, OneRecordUsesTheSingularAndShowsEveryColumn) {
  // The last two values are privacy and unauthorized; the second gives "UN". Protection keeps its
  // default of 0, so "WEP" comes from the privacy bit alone.
  AddRecord({"02A0B1C2D3E4", "lab", -47, 6, model::KIND_ACCESS_POINT, 1, 1});
  Repaint();
  EXPECT_TRUE(FooterTexts("<< PAGE 1 OF 1 >>", " << 1 Item >>"));
  EXPECT_TRUE(RowText(ItemCell(1), "1"));
  EXPECT_TRUE(RowText(TypeCell(1), "AP"));
  EXPECT_TRUE(RowText(ChannelCell(1), "6"));
  EXPECT_TRUE(RowText(AuthCell(1), "UN"));
  EXPECT_TRUE(RowText(MacCell(1), "02A0B1C2D3E4"));
  EXPECT_TRUE(RowText(SsidCell(1), "lab"));
  EXPECT_TRUE(RowText(LevelCell(1), "-47"));
  EXPECT_TRUE(RowText(PrivacyCell(1), "WEP"));
}

// The column names what the beacon announced; a record with the Privacy bit whose protection was
// never read says "WEP", as it always did.
TEST_F(StationsTest, ProtectionColumnNamesWhatTheBeaconAnnounced) {
  struct Row {
    const char* mac;
    std::uint8_t privacy;
    model::Protection protection;
    const char* shown;
  };
  // The first two rows differ just in the privacy bit: Open without it leaves the cell blank, Open
  // with it falls back to "WEP".
  const Row rows[] = {{"02A0B1C2D301", 0, model::Protection::Open, ""},
                      {"02A0B1C2D302", 1, model::Protection::Open, "WEP"},
                      {"02A0B1C2D303", 1, model::Protection::Wpa, "WPA"},
                      {"02A0B1C2D304", 1, model::Protection::Wpa2, "WPA2"},
                      {"02A0B1C2D305", 1, model::Protection::Wpa3, "WPA3"}};
  // Raising the level by one for each record keeps the drawn order equal to the array order, so
  // drawn row n can be checked against rows[n - 1].
  std::int16_t rssi = -90;  // the table lists the weakest first
  for (const Row& r : rows) {
    AddRecord({.mac = r.mac, .ssid = "NET", .rssi = rssi++, .privacy = r.privacy,
               .protection = static_cast<std::uint8_t>(r.protection)});
  }
  Repaint();
  for (int row = 1; row <= 5; ++row) EXPECT_TRUE(RowText(PrivacyCell(row), rows[row - 1].shown)) << row;
}

// Every word the column can show fits its 30-pixel cell in the small face, with room to spare.
TEST_F(StationsTest, EveryProtectionWordFitsItsCell) {
  Canvas c;
  gdi::Font small;
  ui::CreateSmallFont(small, c.dc);
  c.dc.SelectObject(&small);
  for (model::Protection p : {model::Protection::Open, model::Protection::Wep, model::Protection::Wpa,
                              model::Protection::Wpa2, model::Protection::Wpa3}) {
    // The limits are the size of PrivacyCell: 235 - 205 = 30 wide and 94 - 84 = 10 high. The width
    // must stay below its limit, while the height may fill it.
    const gdi::Size extent = c.dc.GetTextExtent(model::ProtectionName(p));
    EXPECT_LT(extent.cx, 30) << model::ProtectionName(p);
    EXPECT_LE(extent.cy, 10) << model::ProtectionName(p);
  }
}

TEST_F(StationsTest, StationsAreListedOnlyInAllStationMode) {
  AddRecord({"02A0B1C2D301", "NET", -80, 6, model::KIND_ACCESS_POINT});
  // Its level lies between those of the two access points, so once listed it takes row 2 and
  // pushes the second access point to row 3.
  AddRecord({"02A0B1C2D3A1", "", -70, 6, model::KIND_STATION});
  AddRecord({"02A0B1C2D302", "NET", -60, 6, model::KIND_ACCESS_POINT});

  Repaint();
  EXPECT_TRUE(FooterTexts("<< PAGE 1 OF 1 >>", " << 2 Items >>"));
  EXPECT_TRUE(RowText(MacCell(2), "02A0B1C2D302"));

  // No record is added again: the station was in the table all along, and the switch is read when
  // the list is drawn.
  state.Switches().allStationMode = 1;
  Repaint();
  EXPECT_TRUE(FooterTexts("<< PAGE 1 OF 1 >>", " << 3 Items >>"));
  EXPECT_TRUE(RowText(MacCell(2), "02A0B1C2D3A1"));
  EXPECT_TRUE(RowText(TypeCell(2), ""));
  EXPECT_TRUE(RowText(TypeCell(3), "AP"));
}

TEST_F(StationsTest, SingleChannelModeListsOnlyTheTunedChannel) {
  AddRecord({"02A0B1C2D301", "A", -80, 6});
  AddRecord({"02A0B1C2D302", "B", -70, 11});
  AddRecord({"02A0B1C2D303", "C", -60, 6});
  state.Link().boardMode = model::MODE_ONE_CHANNEL;
  // The filter goes by the channel the receiver is tuned to; requestedChannel is left alone here.
  state.Measured().tunedChannel = 6;
  Repaint();
  EXPECT_TRUE(FooterTexts("<< PAGE 1 OF 1 >>", " << 2 Items >>"));
  EXPECT_TRUE(RowText(MacCell(2), "02A0B1C2D303"));
  // The strip still marks the tuned channel, white on dark green.
  EXPECT_TRUE(ShowsText(*canvas, "06", {87, 25, 101, 40}, 0, ui::WHITE, ui::DARK_GREEN));
  // The neighbouring cell starts 17 pixels further right, 87 + 17 = 104, and must keep the plain
  // colours.
  EXPECT_TRUE(ShowsText(*canvas, "07", {104, 25, 118, 40}, 0, ui::BLACK, ui::AMBER));

  // The tuned channel is still 6, so the third record comes back through the mode alone.
  state.Link().boardMode = model::MODE_SCAN_ALL;
  Repaint();
  EXPECT_TRUE(FooterTexts("<< PAGE 1 OF 1 >>", " << 3 Items >>"));
}

TEST_F(StationsTest, FixedPartsSitAtTheirPixels) {
  state.Measured().tunedChannel = 3;
  const Canvas& c = Repaint();
  struct Probe {
    gdi::Point at;
    gdi::Color colour;
  };
  // Many probes sit on both sides of an edge, so a shift of one pixel is caught. The line under
  // row n is at y = 25 * n + 95: 120 for row 1, with amber at 119 and 121, and 220 for row 5.
  const Probe probes[] = {
      {{120, 10}, ui::AMBER},       {{120, 21}, ui::DARK_GREEN},  // the line above the strip
      {{120, 22}, ui::DARK_GREEN},  {{1, 30}, ui::DARK_GREEN},    // the strip's outline
      {{34, 30}, ui::DARK_GREEN},   {{35, 23}, ui::DARK_GREEN},   // tuned cell 3: 35 <= x < 52
      {{51, 23}, ui::DARK_GREEN},   {{52, 23}, ui::AMBER},        {{53, 23}, ui::AMBER},
      {{0, 20}, ui::DARK_GREEN},    {{0, 19}, ui::AMBER},         {{239, 66}, ui::DARK_GREEN},
      {{120, 64}, ui::AMBER},       {{120, 65}, ui::DARK_GREEN},  {{120, 70}, ui::DARK_GREEN},
      {{120, 71}, ui::BLACK},       {{120, 72}, ui::SKY_BLUE},    {{120, 94}, ui::SKY_BLUE},
      {{120, 95}, ui::BLACK},       {{23, 150}, ui::BLACK},       {{24, 150}, ui::AMBER},
      {{47, 219}, ui::BLACK},       {{202, 100}, ui::BLACK},      {{203, 100}, ui::AMBER},
      {{100, 120}, ui::BLACK},      {{100, 121}, ui::AMBER},      {{100, 119}, ui::AMBER},
      {{0, 150}, ui::BLACK},        {{239, 150}, ui::BLACK},      {{100, 221}, ui::BLACK},
      {{100, 220}, ui::BLACK},      {{5, 239}, ui::BLACK},        {{5, 256}, ui::BLACK},
  };
  for (const Probe& p : probes) EXPECT_EQ(c.At(p.at.x, p.at.y), p.colour) << p.at.x << "," << p.at.y;
  EXPECT_TRUE(ShowsText(c, "SURVEY ALL CHANNELS", {50, 47, 200, 62}, 0, ui::BLACK, ui::AMBER));
  // The headings use the same cells as the data, one step above row 1: this rectangle equals
  // MacCell(0), and the next equals PrivacyCell(0).
  EXPECT_TRUE(ShowsText(c, "MAC", {50, 72, 200, 82}, 0, ui::BLACK, ui::SKY_BLUE, TextFont::Small));
  EXPECT_TRUE(ShowsText(c, "WEP", {205, 84, 235, 94}, 0, ui::BLACK, ui::SKY_BLUE, TextFont::Small));
  EXPECT_TRUE(ShowsText(c, "PRV PG", {55, 257, 105, 267}, 0, ui::WHITE, ui::BLACK, TextFont::Small));
}

TEST_F(StationsTest, GridLineTapDoesNothingAndTheLastCellIsChannelFourteen) {
  AddAccessPoints(2);
  // Both taps hit a multiple of 17, where a channel cell ends: 17 * 1 for channel 1 and 17 * 14 =
  // 238 for channel 14. The record count below shows that the table was not emptied either.
  Tap(17, 30);
  Tap(238, 30);
  EXPECT_TRUE(state.sent.empty());
  EXPECT_EQ(table.CountRecords(), 2);

  // Channel 14 lies between the lines at 17 * 13 = 221 and 238. The tap works with no picture
  // drawn before it.
  Tap(230, 30);
  EXPECT_EQ(state.sent, std::vector<HostMessage>{kModeOneChannel});
  EXPECT_EQ(state.Link().requestedChannel, 14);
  EXPECT_EQ(state.Link().channelChangePending, 1);
}

TEST_F(StationsTest, ChannelTapEmptiesTheTableAndRequestsTheChannelKeepingThePage) {
  AddAccessPoints(7);
  Repaint();
  Key(window::VK_DOWN);
  // 17 * 6 - 8 = 94 is the middle of the cell for channel 6, between the lines at 85 and 102.
  Tap(17 * 6 - 8, 30);
  EXPECT_EQ(table.CountRecords(), 0);
  EXPECT_EQ(state.sent, std::vector<HostMessage>{kModeOneChannel});
  EXPECT_EQ(state.Link().boardMode, model::MODE_ONE_CHANNEL);
  EXPECT_EQ(state.Link().requestedChannel, 6);
  EXPECT_EQ(state.Link().channelChangePending, 1);
  EXPECT_EQ(stations->Page(), 2);
  Repaint();
  // Emptying the table brings the page count down to 1, but the page number is kept, so the footer
  // reads 2 of 1 and the rows stay blank.
  EXPECT_TRUE(FooterTexts("<< PAGE 2 OF 1 >>", " << 0 Items >>"));
  EXPECT_TRUE(RowEmpty(1));
}

TEST_F(StationsTest, SurveyAllTapScansEveryChannelAfresh) {
  AddAccessPoints(3);
  state.Link().boardMode = model::MODE_ONE_CHANNEL;
  // The words of this band start at x = 50, so the tap shows that the band also answers to the
  // left of them.
  Tap(5, 50);
  EXPECT_EQ(state.sent, std::vector<HostMessage>{kModeScanAll});
  EXPECT_EQ(table.CountRecords(), 0);
  EXPECT_EQ(state.Link().channelChangePending, 0);
}

TEST_F(StationsTest, RowTapSelectsThatAccessPointAndOpensMultipath) {
  // The registration is not tied to this test's fixture, so it is checked first to avoid
  // registering the class twice.
  if (!window::IsViewClassRegistered(ui::MULTIPATH_CLASS))
    window::RegisterViewClass(ui::MULTIPATH_CLASS, [] { return std::make_unique<MultipathStandIn>(); });
  AddRecord({"02A0B1C2D301", "far", -80, 3});
  AddRecord({"02A0B1C2D302", "near", -40, 11});
  Repaint();
  // The record the user saw is the one picked, even if the table changes before the tap.
  table.ClearRecords();
  // y = 130 lies between the lines at 120 and 145, which is row 2. The stronger record, "near",
  // stands there because the weaker one is listed first.
  Tap(100, 130);
  EXPECT_EQ(state.sent, std::vector<HostMessage>{kModeOneChannel});
  EXPECT_EQ(state.Link().requestedChannel, 11);
  EXPECT_EQ(state.Link().channelChangePending, 1);
  const model::SelectedAp selected = state.CopySelectedAp();
  EXPECT_STREQ(selected.mac, "02A0B1C2D302");
  EXPECT_STREQ(selected.ssid, "near");
  // The selection starts at -100, not at the -40 that the row showed.
  EXPECT_EQ(selected.rssi, -100);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MULTIPATH);
  EXPECT_TRUE(frame.GetActiveView()->IsKindOf(ui::MULTIPATH_CLASS));
}

TEST_F(StationsTest, EmptyRowsAndTheBandBelowThemOnlyClick) {
  AddAccessPoints(2);
  Repaint();
  // The first four points lie on an empty row, the bottom line and the footer area. The last is in
  // row 1, which has a record, but at x = 30, left of the address column, where a tap selects
  // nothing.
  for (const gdi::Point p : {gdi::Point{100, 150}, gdi::Point{100, 220}, gdi::Point{100, 244}, gdi::Point{100, 245},
                             gdi::Point{30, 100}}) {
    Tap(p.x, p.y);
  }
  EXPECT_TRUE(state.sent.empty());
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_STATIONS);
  EXPECT_EQ(state.CopySelectedAp().mac[0], '\0');
}

// The command bar's arrows while the list is shown: the same pages and the same way back.
TEST_F(StationsTest, CommandBarArrowsTurnThePagesAndLeaveForTheMainMenu) {
  AddAccessPoints(7);
  Repaint();
  // The command goes to the frame, which passes it to the screen being shown, unlike Key, which
  // calls the screen itself.
  frame.OnCommand(ui::ID_SOFT_DOWN);
  EXPECT_EQ(stations->Page(), 2);
  Repaint();
  frame.OnCommand(ui::ID_SOFT_DOWN);
  EXPECT_EQ(stations->Page(), 2);
  frame.OnCommand(ui::ID_SOFT_UP);
  EXPECT_EQ(stations->Page(), 1);
  frame.OnCommand(ui::ID_SOFT_LEFT);
  // The list holds just this one message, so turning pages sent the board nothing.
  EXPECT_EQ(state.sent, std::vector<HostMessage>{kModeIdle});
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MAIN);
}

TEST_F(StationsTest, LeftKeyIdlesTheBoardAndOpensTheMainMenu) {
  Key(window::VK_LEFT);
  EXPECT_EQ(state.sent, std::vector<HostMessage>{kModeIdle});
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MAIN);
}

TEST_F(StationsTest, IncTapCountsTheMarkerWithoutAGpsReceiver) {
  Tap(220, 248);
  EXPECT_EQ(state.Switches().markerNumber, 1);
  EXPECT_TRUE(state.sent.empty());
}

// Keys, command-bar arrows and taps change what the list shows; the next repaint, which every
// board message brings, shows it. None of them repaints on its own.
TEST_F(StationsTest, KeysAndTapsLeaveTheRepaintToTheNextData) {
  AddAccessPoints(7);
  Repaint();
  // Paints still due from showing the screen must be over before the counter is read, or they
  // would be blamed on the first case.
  Settle();
  ASSERT_FALSE(stations->NeedsPaint());
  const std::uint64_t paints = app.PaintCount();
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // The cases share one screen and run in this order. Each down is undone by the up after it,
  // which leaves page 1, and the channel tap comes after them because it empties the table and so
  // the second page.
  const Case cases[] = {
      {"down key", [&] { Key(window::VK_DOWN); }},
      {"up key", [&] { Key(window::VK_UP); }},
      {"soft key down", [&] { frame.OnCommand(ui::ID_SOFT_DOWN); }},
      {"soft key up", [&] { frame.OnCommand(ui::ID_SOFT_UP); }},
      {"channel 14", [&] { Tap(230, 30); }},
      {"survey all", [&] { Tap(120, 55); }},
      {"inc box", [&] { Tap(220, 248); }},
  };
  for (const Case& c : cases) {
    c.act();
    // Asked before Settle, this catches a repaint that was merely requested; the counter after
    // Settle catches one that was carried out.
    EXPECT_FALSE(stations->NeedsPaint()) << c.name;
    Settle();
    EXPECT_EQ(app.PaintCount(), paints) << c.name;
  }
  EXPECT_EQ(stations->Page(), 1);
  EXPECT_EQ(state.Switches().markerNumber, 1);
  EXPECT_EQ(table.CountRecords(), 0);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_STATIONS);
}

// The receive thread keeps inserting and clearing records while the screen walks the table. The
// table holds 0 to 7 records at any moment; every picture must show one such moment whole: a
// count the table had, and exactly as many numbered rows as that count puts on the first page.
TEST_F(StationsTest, RepaintsWhileTheTableChanges) {
  constexpr int kMostRecords = 7;
  std::atomic<bool> stop{false};
  std::atomic<int> changes{0};
  std::thread receiver([&] {
    // The first pass inserts and clears, leaving 0. Passes 1 to 7 then build up to seven records,
    // and pass 7 clears them again, so the table never holds more than kMostRecords.
    for (int i = 0; !stop; ++i) {
      char mac[16];
      // Twelve hex digits and the end mark fit in 16 bytes. The changing last four digits keep the
      // records between two clears apart.
      std::snprintf(mac, sizeof mac, "02A0B1C2%04X", i & 0xFFFF);
      // The level climbs from -90 to -31 and then starts over, so a new record can land at either
      // end of the sorted list.
      AddRecord({mac, "NET", static_cast<std::int16_t>(-90 + i % 60), 6});
      if (i % kMostRecords == 0) table.ClearRecords();
      ++changes;
    }
  });
  // Reads the count back from the pixels by trying each text the footer could hold; -1 means that
  // none matched.
  const auto shownCount = [&] {
    for (int count = 0; count <= kMostRecords; ++count) {
      const std::string text = " << " + std::to_string(count) + (count == 1 ? " Item >>" : " Items >>");
      if (ShowsText(*canvas, text, kItemText, gdi::DT_CENTER, ui::WHITE, ui::BLACK, TextFont::Small)) return count;
    }
    return -1;
  };
  // A failed ASSERT leaves this lambda, not the test, so the loop below has to look at HasFailure
  // to stop.
  const auto expectWholePicture = [&](int repaint) {
    const int count = shownCount();
    ASSERT_GE(count, 0) << "repaint " << repaint << " shows no count the table could hold";
    for (int row = 1; row <= 5; ++row) {
      // A count of 3 needs rows 1 to 3 numbered and rows 4 and 5 empty; a count of 7 fills all
      // five rows.
      if (row <= count) {
        EXPECT_TRUE(RowText(ItemCell(row), std::to_string(row))) << "repaint " << repaint << " of " << count;
      } else {
        EXPECT_TRUE(RowEmpty(row)) << "repaint " << repaint << " of " << count;
      }
    }
  };

  int seen = 0;
  for (int i = 0; i < 200 && !HasFailure(); ++i) {
    // Each picture is drawn after the table changed again, so every one races the writer.
    while (changes.load() == seen) std::this_thread::yield();
    seen = changes.load();
    Repaint();
    expectWholePicture(i);
  }
  // The writer loops until it sees this flag, so it must be set before the join. Leaving the test
  // with the thread unjoined would end the whole program.
  stop = true;
  receiver.join();

  // With the writer gone the table stands still, so the shown count can be compared exactly and
  // not just for being possible.
  Repaint();
  const int finalCount = shownCount();
  EXPECT_EQ(finalCount, table.CountRecords()) << "the picture after the writer stopped";
}

}  // namespace
