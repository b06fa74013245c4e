// The plot, probed at its pixels: the traces where their samples lie, hidden ones absent, the
// marker's diamond, the grid and the plot's frame, and background just outside.
#include "kq3snap/snapshot_plot.h"

#include <gtest/gtest.h>

#include "kq3snap/plot_layout.h"
#include "kq3snap/snapshot_file.h"
#include "snapshot_text.h"

namespace {

using namespace kq3snap;

gdi::Color At(const gdi::Bitmap& b, int x, int y) { return b.GetPixel(x, y); }

// Whether a trace colour lies within one pixel of (x, y), as a 2-pixel pen draws.
bool TraceNear(const gdi::Bitmap& b, int x, int y, gdi::Color color) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (At(b, x + dx, y + dy) == color) return true;
    }
  }
  return false;
}

bool ColumnHas(const gdi::Bitmap& b, int x, gdi::Color color) {
  for (int y = PLOT_AREA.top; y < PLOT_AREA.bottom; ++y) {
    if (At(b, x, y) == color) return true;
  }
  return false;
}

Snapshot Parsed(const snaptest::SnapshotLines& lines) {
  auto load = ParseSnapshot(snaptest::SnapshotText(lines));
  EXPECT_TRUE(load) << load.Reason();
  return load.ValueOr(Snapshot{});
}

TEST(SnapshotPlot, VisibleTracesLieOnTheirSamplesAndAHiddenOneIsAbsent) {
  const Snapshot s = Parsed({});
  const gdi::Bitmap plot = DrawSnapshotPlot(s, "KQ000001.kqs");
  ASSERT_EQ(plot.Width(), PLOT_WIDTH);
  ASSERT_EQ(plot.Height(), PLOT_HEIGHT);
  // Trace 1 at -90 dBm away from its peak, and at its peak of -40 dBm at sample 50.
  EXPECT_TRUE(TraceNear(plot, XOfSample(20), YOfLevel(-90), TRACE_COLORS[0]));
  EXPECT_TRUE(TraceNear(plot, XOfSample(50), YOfLevel(-40), TRACE_COLORS[0]));
  EXPECT_TRUE(TraceNear(plot, XOfSample(230), YOfLevel(-80), TRACE_COLORS[1]));
  EXPECT_TRUE(TraceNear(plot, XOfSample(138), YOfLevel(-55), TRACE_COLORS[1]));
  // Trace 3 is hidden: its colour appears nowhere in the plot area, only in the legend.
  for (int i = 0; i < SNAPSHOT_SAMPLES; i += 7) EXPECT_FALSE(ColumnHas(plot, XOfSample(i), TRACE_COLORS[2])) << i;
}

TEST(SnapshotPlot, ScalesPutTheCornersOfTheAxesOnThePlotsEdges) {
  EXPECT_EQ(XOfFrequency(AXIS_FIRST_MHZ), PLOT_AREA.left);
  EXPECT_EQ(YOfLevel(AXIS_TOP_DBM), PLOT_AREA.top);
  // The far corner is the area's last pixel: inside, and the next one out is not.
  const gdi::Point farCorner{XOfFrequency(AXIS_LAST_MHZ), YOfLevel(AXIS_BOTTOM_DBM)};
  EXPECT_TRUE(PLOT_AREA.Contains(farCorner));
  EXPECT_FALSE(PLOT_AREA.Contains({farCorner.x + 1, farCorner.y}));
  EXPECT_FALSE(PLOT_AREA.Contains({farCorner.x, farCorner.y + 1}));
  EXPECT_EQ(YOfLevel(-20), YOfLevel(AXIS_TOP_DBM));      // held at the top, as the screen holds it
  EXPECT_EQ(YOfLevel(-120), YOfLevel(AXIS_BOTTOM_DBM));  // and at the bottom
  EXPECT_EQ(XOfSample(0), XOfFrequency(2401));
}

TEST(SnapshotPlot, FrameGridAndMarkerDiamond) {
  const Snapshot s = Parsed({});
  const gdi::Bitmap plot = DrawSnapshotPlot(s, "KQ000001.kqs");
  // The frame is one pixel inside the plot area; just outside it is background.
  EXPECT_EQ(At(plot, PLOT_AREA.left, 200), AXIS_COLOR);
  EXPECT_EQ(At(plot, XOfFrequency(AXIS_LAST_MHZ), 200), AXIS_COLOR);
  EXPECT_EQ(At(plot, PLOT_AREA.right, 200), PLOT_BACKGROUND);
  EXPECT_EQ(At(plot, PLOT_AREA.left - 1, 200), PLOT_BACKGROUND);
  // Grid lines at 2450 MHz and -60 dBm, away from the traces; the edges are the frame's alone.
  EXPECT_EQ(At(plot, XOfFrequency(2450), YOfLevel(-65)), GRID_COLOR);
  EXPECT_EQ(At(plot, XOfFrequency(2450) + 3, YOfLevel(-65)), PLOT_BACKGROUND);
  EXPECT_EQ(At(plot, XOfFrequency(2425), YOfLevel(-60)), GRID_COLOR);
  EXPECT_EQ(At(plot, XOfFrequency(2425), YOfLevel(AXIS_BOTTOM_DBM)), AXIS_COLOR);
  EXPECT_EQ(At(plot, XOfFrequency(2425), PLOT_AREA.bottom), PLOT_BACKGROUND);
  // The diamond's top corner stands 12 pixels above the marked point; its sides pass halfway.
  const int mx = XOfSample(s.markerIndex);
  const int my = YOfLevel(s.markerLevel);
  EXPECT_TRUE(TraceNear(plot, mx, my - 2 * MARKER_HALF_SIZE + 1, MARKER_COLOR));
  EXPECT_TRUE(TraceNear(plot, mx - MARKER_HALF_SIZE, my - MARKER_HALF_SIZE, MARKER_COLOR));
  EXPECT_TRUE(TraceNear(plot, mx + MARKER_HALF_SIZE, my - MARKER_HALF_SIZE, MARKER_COLOR));
}

TEST(SnapshotPlot, StampAndMarkerReadouts) {
  snaptest::SnapshotLines lines;
  lines.markerIndex = 138;
  EXPECT_EQ(MarkerText(Parsed(lines)), "Marker: 2448 MHz  -40 dBm");
  lines.markerIndex = 272;
  EXPECT_EQ(MarkerText(Parsed(lines)), "Marker: 2494 MHz  -40 dBm");
  EXPECT_EQ(StampText(Parsed({})), "7/4/2004  09:05:03   marker 12");
  lines.gps = true;
  EXPECT_EQ(StampText(Parsed(lines)), "GPS 3D fix   07/04/2004  09:05:03   40.5000 N  74.0000 W");
}

}  // namespace
