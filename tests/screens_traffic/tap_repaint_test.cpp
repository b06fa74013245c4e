// The INC box on the traffic screens only counts the marker: the new number shows at the next
// repaint the main frame asks for, so a tap never repaints (which on the multipath and
// delay-spread screens would also take a history sample that no frame brought).
#include <cstdint>
#include <string>
#include <string_view>

#include "traffic_fixture.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace traffic_test {
namespace {

constexpr gdi::Point kIncBox{220, 248};

struct TapCase {
  std::string name;
  std::string_view viewClass;
  int screenNumber;
};

class IncTapRepaint : public TrafficScreenTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(IncTapRepaint, CountsTheMarkerAndLeavesTheRepaintToTheNextData) {
  state.SelectAp("021A2B000601", "CORP");
  window::View* screen = Show(GetParam().viewClass, GetParam().screenNumber);
  ASSERT_NE(screen, nullptr);
  Settle();
  const std::uint64_t paints = app.PaintCount();
  Tap(kIncBox);
  Tap(kIncBox);
  EXPECT_EQ(state.Switches().markerNumber.load(), 2);
  EXPECT_EQ(app.PaintCount(), paints);
  EXPECT_FALSE(screen->NeedsPaint());

  // The frame's refresh then shows it.
  screen->Invalidate(false);
  Settle();
  EXPECT_GT(app.PaintCount(), paints);
}

INSTANTIATE_TEST_SUITE_P(TrafficScreens, IncTapRepaint,
                         ::testing::Values(TapCase{"usage", ui::USAGE_CLASS, ui::SCREEN_USAGE},
                                           TapCase{"multipath", ui::MULTIPATH_CLASS, ui::SCREEN_MULTIPATH},
                                           TapCase{"delay_spread", ui::DELAY_SPREAD_CLASS, ui::SCREEN_DELAY_SPREAD}),
                         [](const ::testing::TestParamInfo<TapCase>& row) { return row.param.name; });

}  // namespace
}  // namespace traffic_test
