// The station list's page arithmetic and tap areas, apart from any drawing.
#include <gtest/gtest.h>

#include "screens/station_page.h"
#include "screens/station_taps.h"

namespace {

using screens::IsLastPage;
using screens::PageCount;
using screens::StationTap;
using screens::StationTapAt;

// The count is listed / 5 rounded up, but never below 1: 5 items still fit one page, 6 spill onto
// a second, 11 need a third, and an empty list keeps one page.
TEST(StationPages, FiveToAPageAndAlwaysOne) {
  struct Case {
    int listed;
    int pages;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{4, 1}, Case{5, 1}, Case{6, 2}, Case{10, 2}, Case{11, 3}}) {
    EXPECT_EQ(PageCount(c.listed), c.pages) << c.listed << " listed";
  }
}

// The expected values follow firstItem + rowsDrawn - 1 >= listed. From item 6 with 5 rows the last
// one shown is 10, so the page is last for 10 listed but not for 11. With no rows drawn from item
// 11 the sum is 10, which still covers 3.
TEST(StationPages, APageThatShowsTheLastItemIsTheLast) {
  struct Case {
    int firstItem;
    int rowsDrawn;
    int listed;
    bool last;
  };
  const Case cases[] = {
      {1, 0, 0, true},   {1, 5, 5, true},  {1, 5, 6, false}, {6, 1, 6, true},
      {6, 5, 10, true},  {6, 5, 11, false}, {11, 0, 3, true},  // a page beyond the end after the table emptied
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLastPage(c.firstItem, c.rowsDrawn, c.listed), c.last)
        << "first " << c.firstItem << ", rows " << c.rowsDrawn << ", listed " << c.listed;
  }
}

// When acts is false, area and number are only fillers: the loop stops before it compares them.
struct TapCase {
  gdi::Point point;
  bool acts;
  StationTap::Area area;
  int number;
};

TEST(StationTaps, ChannelCellsSurveyBoxAndRows) {
  using Area = StationTap::Area;
  // Channel cell n answers to x from 17n - 16 to 17n - 1, so cell 14 is 222 to 237, and x = 17n is
  // a grid line. List rows are 25 pixels high from y 95: row 5 is 195 to 219, and 220 to 244 gives
  // EMPTY_ROW.
  const TapCase cases[] = {
      {{0, 30}, false, Area::Channel, 0},     // left of the first cell
      {{1, 30}, true, Area::Channel, 1},     {{16, 30}, true, Area::Channel, 1},
      {{17, 30}, false, Area::Channel, 0},    // the grid line between 1 and 2
      {{18, 30}, true, Area::Channel, 2},    {{221, 30}, false, Area::Channel, 0},
      {{222, 30}, true, Area::Channel, 14},  {{230, 30}, true, Area::Channel, 14},
      {{237, 30}, true, Area::Channel, 14},  {{238, 30}, false, Area::Channel, 0},
      {{100, 22}, false, Area::Channel, 0},   // the strip's edges are open
      {{100, 23}, true, Area::Channel, 6},   {{100, 43}, true, Area::Channel, 6},
      {{100, 44}, false, Area::Channel, 0},  {{100, 45}, false, Area::Channel, 0},
      {{0, 46}, true, Area::Channel, screens::SURVEY_ALL},
      {{239, 66}, true, Area::Channel, screens::SURVEY_ALL},
      {{100, 67}, false, Area::Channel, 0},  {{100, 94}, false, Area::Channel, 0},
      {{100, 95}, true, Area::Row, 1},       {{100, 119}, true, Area::Row, 1},
      {{100, 120}, true, Area::Row, 2},      {{100, 219}, true, Area::Row, 5},
      {{100, 220}, true, Area::Row, screens::EMPTY_ROW},
      {{100, 244}, true, Area::Row, screens::EMPTY_ROW},
      {{100, 245}, false, Area::Row, 0},     {{47, 100}, false, Area::Row, 0},
      {{48, 100}, true, Area::Row, 1},       {{201, 100}, true, Area::Row, 1},
      {{202, 100}, false, Area::Row, 0},
  };
  for (const TapCase& c : cases) {
    const auto tap = StationTapAt(c.point);
    ASSERT_EQ(tap.has_value(), c.acts) << "(" << c.point.x << ", " << c.point.y << ")";
    // An expected miss has no area or number, and reading through the empty optional would be
    // undefined.
    if (!tap) continue;
    EXPECT_EQ(tap->area, c.area) << "(" << c.point.x << ", " << c.point.y << ")";
    EXPECT_EQ(tap->number, c.number) << "(" << c.point.x << ", " << c.point.y << ")";
  }
}

}  // namespace
