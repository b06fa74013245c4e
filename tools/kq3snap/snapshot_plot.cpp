/*
 * Renders a snapshot into a fresh bitmap through a memory device context. DrawSnapshotPlot sets up
 * the context and one Tools set, then paints back to front: background, grid, traces, marker,
 * legend and the text rows at the top. These steps share the context's selected pen, font and
 * colours, so each selects what it needs before it draws. StampText and MarkerText build their
 * text without drawing, and ToRgbImage hands the finished pixels on for PNG output.
 */
#include "kq3snap/snapshot_plot.h"

#include <cstdio>

#include "air/band_sweep.h"
#include "air/channel_plan.h"
#include "kq3snap/plot_layout.h"
#include "platform/gdi/gdi.h"

namespace kq3snap {

namespace {

constexpr int LABEL_GAP = 6;
// Rows above the plot, from the top: title at 6 to 22, stamp at 24 to 40, channel numbers from 43
// down to the plot's edge. Moving one means checking its neighbours.
constexpr gdi::Rect TITLE_AREA{PLOT_AREA.left, 6, PLOT_AREA.right, 22};
constexpr gdi::Rect STAMP_AREA{PLOT_AREA.left, 24, PLOT_AREA.right, 40};
constexpr int CHANNEL_LABEL_TOP = 43;
// Rows below the plot, counted from its bottom edge: frequency labels take 4 to 20, the axis title
// 22 to 38, and the legend starts at 48.
constexpr int MHZ_LABEL_TOP = PLOT_AREA.bottom + 4;
constexpr int AXIS_TITLE_TOP = PLOT_AREA.bottom + 22;
constexpr int LEGEND_TOP = PLOT_AREA.bottom + 48;
constexpr int LEGEND_ROW_HEIGHT = 18;
constexpr int LEGEND_SWATCH_WIDTH = 30;

const char* GpsStatusName(int code) {
  switch (code) {
    case 2: return "bad geometry";
    case 3: return "acquiring";
    case 4: return "position hold";
    case 5: return "propagate";
    case 6: return "2D fix";
    case 7: return "3D fix";
    default: return "no fix";
  }
}

// The drawing objects of one plot.
struct Tools {
  gdi::Font title;
  gdi::Font label;
  gdi::Pen grid;
  gdi::Pen axis;
  gdi::Pen marker;
  gdi::Pen traces[TRACE_COUNT];
  gdi::Brush traceBrushes[TRACE_COUNT];
  gdi::Brush frame;

  Tools() {
    gdi::LogFont bold;
    bold.height = 14;
    bold.weight = gdi::FW_BOLD;
    bold.faceName = "System";
    title.CreateFontIndirect(bold);
    label.CreatePointFont(100, "System");
    grid.CreatePen(gdi::PS_SOLID, 1, GRID_COLOR);
    axis.CreatePen(gdi::PS_SOLID, 1, AXIS_COLOR);
    marker.CreatePen(gdi::PS_SOLID, TRACE_PEN_WIDTH, MARKER_COLOR);
    // Pen and brush take the same colour, which ties a legend swatch to its line.
    for (int t = 0; t < TRACE_COUNT; ++t) {
      traces[t].CreatePen(gdi::PS_SOLID, TRACE_PEN_WIDTH, TRACE_COLORS[t]);
      traceBrushes[t].CreateSolidBrush(TRACE_COLORS[t]);
    }
    frame.CreateSolidBrush(AXIS_COLOR);
  }
};

void Line(gdi::Dc& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

void DrawText(gdi::Dc& dc, const std::string& text, gdi::Rect rect, unsigned format) {
  dc.DrawText(text, rect, format | gdi::DT_SINGLELINE);
}

void DrawGrid(gdi::Dc& dc, Tools& tools) {
  // Inner grid lines only: the first and last values of each axis lie on the frame.
  dc.SelectObject(&tools.grid);
  for (int mhz = AXIS_FIRST_MHZ + GRID_STEP_MHZ; mhz < AXIS_LAST_MHZ; mhz += GRID_STEP_MHZ) {
    Line(dc, XOfFrequency(mhz), PLOT_AREA.top, XOfFrequency(mhz), PLOT_AREA.bottom);
  }
  for (int dbm = AXIS_BOTTOM_DBM + GRID_STEP_DB; dbm < AXIS_TOP_DBM; dbm += GRID_STEP_DB) {
    Line(dc, PLOT_AREA.left, YOfLevel(dbm), PLOT_AREA.right, YOfLevel(dbm));
  }
  // Drawn after the grid lines so that the frame covers their ends.
  dc.FrameRect(PLOT_AREA, &tools.frame);

  dc.SelectObject(&tools.label);
  dc.SetTextColor(AXIS_COLOR);
  // The metrics are those of the selected font, so the label font has to be selected first. Half
  // the height centres a level label on its grid line; the extra row in the boxes serves odd
  // heights: 13 gives half 6 and a box from y - 6 to y + 7, which is 13 rows.
  const int half = dc.GetTextMetrics().height / 2;
  for (int mhz = AXIS_FIRST_MHZ; mhz <= AXIS_LAST_MHZ; mhz += GRID_STEP_MHZ) {
    const int x = XOfFrequency(mhz);
    DrawText(dc, std::to_string(mhz), {x - 30, MHZ_LABEL_TOP, x + 30, MHZ_LABEL_TOP + 16}, gdi::DT_CENTER);
  }
  for (int dbm = AXIS_BOTTOM_DBM; dbm <= AXIS_TOP_DBM; dbm += GRID_STEP_DB) {
    const int y = YOfLevel(dbm);
    DrawText(dc, std::to_string(dbm), {0, y - half, PLOT_AREA.left - LABEL_GAP, y + half + 1}, gdi::DT_RIGHT);
  }
  DrawText(dc, "Frequency (MHz)", {PLOT_AREA.left, AXIS_TITLE_TOP, PLOT_AREA.right, AXIS_TITLE_TOP + 16},
           gdi::DT_CENTER);
  // The unit sits between two level labels, clear of the channel row above the plot.
  const int unitY = YOfLevel(AXIS_TOP_DBM - GRID_STEP_DB / 2);
  DrawText(dc, "dBm", {0, unitY - half, PLOT_AREA.left - LABEL_GAP, unitY + half + 1}, gdi::DT_RIGHT);
  // The 802.11b channel numbers above their centre frequencies.
  for (int channel = air::FIRST_CHANNEL; channel <= air::LAST_CHANNEL; ++channel) {
    const int x = XOfFrequency(air::ChannelCentreMhz(channel));
    DrawText(dc, std::to_string(channel), {x - 10, CHANNEL_LABEL_TOP, x + 10, PLOT_AREA.top}, gdi::DT_CENTER);
  }
  DrawText(dc, "ch", {0, CHANNEL_LABEL_TOP, PLOT_AREA.left - LABEL_GAP, PLOT_AREA.top}, gdi::DT_RIGHT);
}

void DrawTraces(gdi::Dc& dc, Tools& tools, const Snapshot& s) {
  for (int t = 0; t < TRACE_COUNT; ++t) {
    const SnapshotTrace& trace = s.traces[t];
    if (!trace.visible) continue;
    dc.SelectObject(&tools.traces[t]);
    // Sets the start of the line; each LineTo then continues from where the last one ended. A
    // later trace paints over an earlier one where they cross.
    dc.MoveTo(XOfSample(0), YOfLevel(trace.dbm[0]));
    for (int i = 1; i < SNAPSHOT_SAMPLES; ++i) dc.LineTo(XOfSample(i), YOfLevel(trace.dbm[i]));
  }
}

void DrawMarker(gdi::Dc& dc, Tools& tools, const Snapshot& s) {
  if (s.markerIndex < 0 || s.markerIndex >= SNAPSHOT_SAMPLES) return;
  const int x = XOfSample(s.markerIndex);
  const int y = YOfLevel(s.markerLevel);
  // The screen's diamond, standing on the marked point.
  dc.SelectObject(&tools.marker);
  // Goes round from the lower tip: with a half size of 4 and the point at 100,200 the corners are
  // 96,196, then 100,192, then 104,196, and back.
  dc.MoveTo(x, y);
  dc.LineTo(x - MARKER_HALF_SIZE, y - MARKER_HALF_SIZE);
  dc.LineTo(x, y - 2 * MARKER_HALF_SIZE);
  dc.LineTo(x + MARKER_HALF_SIZE, y - MARKER_HALF_SIZE);
  dc.LineTo(x, y);
}

void DrawLegend(gdi::Dc& dc, Tools& tools, const Snapshot& s) {
  dc.SelectObject(&tools.label);
  dc.SetTextColor(AXIS_COLOR);
  for (int t = 0; t < TRACE_COUNT; ++t) {
    const SnapshotTrace& trace = s.traces[t];
    const int top = LEGEND_TOP + t * LEGEND_ROW_HEIGHT;
    const int mid = top + LEGEND_ROW_HEIGHT / 2;
    // The swatch is two pixels high around the middle of the row: for the second trace top is
    // LEGEND_TOP + 18 and mid LEGEND_TOP + 27, so rows 26 and 27 below LEGEND_TOP are filled.
    dc.FillRect({PLOT_AREA.left, mid - 1, PLOT_AREA.left + LEGEND_SWATCH_WIDTH, mid + 1}, &tools.traceBrushes[t]);
    std::string text = "Trace " + std::to_string(t + 1) + ": ";
    text += trace.visible ? "shown" : "hidden";
    if (trace.live) text += ", live";
    if (trace.peakHold) text += ", peak hold";
    DrawText(dc, text, {PLOT_AREA.left + LEGEND_SWATCH_WIDTH + LABEL_GAP, top, PLOT_AREA.right, top + LEGEND_ROW_HEIGHT},
             gdi::DT_LEFT);
  }
}

}  // namespace

std::string StampText(const Snapshot& s) {
  // A GPS report takes precedence over the device's clock when a snapshot has both; with neither,
  // the stamp is empty.
  if (s.gps) {
    return std::string("GPS ") + GpsStatusName(s.gps->statusCode) + "   " + s.gps->date + "  " + s.gps->time + "   " +
           s.gps->latitude + "  " + s.gps->longitude;
  }
  if (s.clock) return s.clock->date + "  " + s.clock->time + "   marker " + std::to_string(s.clock->markerNumber);
  return "";
}

std::string MarkerText(const Snapshot& s) {
  char text[64];
  // Whole MHz, truncated, as the screen's readout shows it.
  std::snprintf(text, sizeof text, "Marker: %d MHz  %d dBm", air::BAND_SWEEP_FIRST_MHZ + s.markerIndex * air::BAND_SWEEP_SPAN_MHZ / SNAPSHOT_SAMPLES,
                s.markerLevel);
  return text;
}

gdi::Bitmap DrawSnapshotPlot(const Snapshot& snapshot, const std::string& title) {
  gdi::Bitmap bitmap;
  bitmap.CreateBitmap(PLOT_WIDTH, PLOT_HEIGHT);
  gdi::Dc dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bitmap);
  dc.FillSolidRect({0, 0, PLOT_WIDTH, PLOT_HEIGHT}, PLOT_BACKGROUND);
  dc.SetBkColor(PLOT_BACKGROUND);

  Tools tools;
  DrawGrid(dc, tools);
  DrawTraces(dc, tools, snapshot);
  DrawMarker(dc, tools, snapshot);
  DrawLegend(dc, tools, snapshot);

  dc.SelectObject(&tools.title);
  dc.SetTextColor(AXIS_COLOR);
  dc.SetBkColor(PLOT_BACKGROUND);
  DrawText(dc, "Band spectrum  " + title, TITLE_AREA, gdi::DT_LEFT);
  DrawText(dc, MarkerText(snapshot), TITLE_AREA, gdi::DT_RIGHT);
  dc.SelectObject(&tools.label);
  DrawText(dc, StampText(snapshot), STAMP_AREA, gdi::DT_LEFT);
  // Ends the context while the bitmap and tools selected into it still exist: tools is declared
  // after dc and would otherwise be destroyed first, with its objects still in use.
  dc.DeleteDC();
  return bitmap;
}

png::RgbImage ToRgbImage(const gdi::Bitmap& bitmap) {
  png::RgbImage image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  const uint8_t* bits = bitmap.Bits();
  // Copies the rows as they lie, stride bytes each, without reordering colours or dropping
  // padding. Without bits the image keeps its width and height but has no pixel data.
  if (bits != nullptr) image.rgb.assign(bits, bits + static_cast<size_t>(bitmap.Stride()) * image.height);
  return image;
}

}  // namespace kq3snap
