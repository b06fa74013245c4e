// The backgrounds of the multipath and delay-spread screens. Both are stored 215 rows high and
// shown stretched to 240, so a bitmap row r appears at screen row r * 240 / 215; every scale that
// the screens plot against is placed at the bitmap row that lands on the screen row the screen
// draws that value at.
#include <string>

#include "artgen/art.h"
#include "artgen/palette.h"
#include "artgen/tiny_digits.h"

namespace artgen {
namespace {

constexpr int kWidth = 240;
constexpr int kStoredHeight = 215;
constexpr int kShownHeight = 240;

// The bitmap row that the stretched picture shows at screen row y.
int RowShownAt(int screenY) { return screenY * kStoredHeight / kShownHeight; }

constexpr int kPanelRight = 79;  // the left panel is x 0..78; x 79 is the separator
constexpr int kTableTop = 60;
constexpr int kTableBottom = 120;
constexpr int kQualityTop = 121;

// The signal-quality scale: the gauge beside it takes its colour from it, so its rows are exact.
constexpr gdi::Rect kScaleFrame{15, 123, 43, 212};
constexpr int kGoodTop = 124, kFairTop = 169, kPoorTop = 197, kScaleBottom = 211;
constexpr gdi::Rect kGaugeWellFrame{43, 123, 74, 212};

void DrawIdentityPanel(Picture& p) {
  p.Fill({0, 0, kPanelRight, kTableTop}, NAVY);
  // The screen writes the counts at x 40 on screen rows 45 and 55.
  p.Text("TOTAL", 3, RowShownAt(45), WHITE);
  p.Text("MATCH", 3, RowShownAt(55), WHITE);
}

void DrawRateTable(Picture& p) {
  p.Fill({0, kTableTop, kPanelRight, kTableBottom + 1}, RED);
  // Rules between the rows the screen writes its numbers on (screen rows 87, 98, 109 and 122).
  const int rules[] = {kTableTop, 76, 86, 96, 108, kTableBottom};
  for (int row : rules) p.HLine(0, kPanelRight, row, BLACK);
  for (int column : {27, 53}) p.VLine(column, kTableTop, kTableBottom + 1, BLACK);

  p.TextCentred("DATA", 14, 59, WHITE);
  p.TextCentred("RATE", 14, 67, WHITE);
  p.TextCentred("USE", 40, 59, WHITE);
  p.TextCentred("%", 40, 67, WHITE);
  p.TextCentred("PER", 66, 59, WHITE);
  p.TextCentred("%", 66, 67, WHITE);

  const char* rates[] = {"1Mb", "2Mb", "5.5Mb", "11Mb"};
  const int screenRows[] = {87, 98, 109, 122};
  for (int i = 0; i < 4; ++i) p.TextCentred(rates[i], 14, RowShownAt(screenRows[i]) - 1, WHITE);
}

void DrawQualityPanel(Picture& p) {
  p.Fill({0, kQualityTop, kPanelRight, kStoredHeight}, PURPLE);
  p.TextUp("SIGNAL QUALITY", 2, 202, WHITE);

  p.Frame(kScaleFrame, BLACK);
  p.Fill({16, kGoodTop, 42, kFairTop}, BRIGHT_GREEN);
  p.Fill({16, kFairTop, 42, kPoorTop}, YELLOW);
  p.Fill({16, kPoorTop, 42, kScaleBottom}, RED);
  // The labels stay clear of column 40, where the gauge reads the scale's colour.
  p.Text("GOOD", 16, 140, BLACK);
  p.Text("FAIR", 18, 177, BLACK);
  p.Text("POOR", 16, 199, WHITE);

  p.Frame(kGaugeWellFrame, BLACK);
}

void DrawLeftPanel(Picture& p) {
  DrawIdentityPanel(p);
  DrawRateTable(p);
  DrawQualityPanel(p);
  p.VLine(kPanelRight, 0, kStoredHeight, BLACK);
}

// The level history: -30 dBm is drawn at screen row 5, -100 dBm at 75, newest on the right.
void DrawRssiChart(Picture& p) {
  p.Fill({80, 0, kWidth, 80}, WHITE);
  p.TextUp("RSSI (dbm)", 83, 62, NAVY);
  const int top = RowShownAt(5);
  const int bottom = RowShownAt(75);
  for (int k = 0; k <= 7; ++k) {
    const int row = RowShownAt(5 + 10 * k);
    const std::string label = std::to_string(-30 - 10 * k);
    p.Text(label, 129 - Picture::Measure(label, Face::Small).cx, row - 5, NAVY);
    if (k > 0 && k < 7) p.HLine(131, 228, row, NAVY, 2, 2);
  }
  p.Frame({130, top, 229, bottom + 1}, NAVY);
}

// The correlation profile: 44 values, four per chip from chip -2, at x = 132 + i * 100 / 44,
// heights up to 100 pixels above screen row 218.
void DrawCorrelationChart(Picture& p) {
  p.Fill({80, 80, kWidth, kStoredHeight}, BLACK);
  p.TextUp("RELATIVE CORRELATION", 80, 201, GREEN);
  const int top = RowShownAt(118);
  const int bottom = RowShownAt(218);
  for (int x = 130; x <= 230; x += 10) p.VLine(x, top, bottom + 1, GREEN, 2, 2);
  for (int k = 0; k <= 10; ++k) p.HLine(130, 231, RowShownAt(118 + 10 * k), GREEN, 2, 2);
  for (int chip = -2; chip <= 8; ++chip) {
    const int x = 132 + (chip + 2) * 4 * 100 / 44;
    TinyTextCentred(p, std::to_string(chip), x + 1, bottom + 3, chip < 0 ? RED : GREEN);
  }
  p.TextCentred("CHIPS", 181, 204, GREEN);
}

// The spread bar and trace: a spread of s profile samples (22.7 ns each) is drawn at screen row
// 84 - s * 70 / 44, so 100 ns is 7 screen rows.
void DrawSpreadChart(Picture& p) {
  p.Fill({80, 0, kWidth, 80}, WHITE);
  p.TextUp("DELAY SPREAD", 81, 74, BLACK);
  p.TextUp("(ns)", 89, 48, RED);
  for (int k = 1; k <= 7; ++k) {
    const int row = RowShownAt(84 - 7 * k);
    const std::string label = std::to_string(100 * k);
    p.HLine(99, 177, row, LIGHT_GREY, 1, 2);
    // Seven screen rows apart: only the small digits fit between the lines.
    TinyText(p, label, 193 - TinyWidth(label), row - TINY_DIGIT_HEIGHT / 2, RED);
  }
  p.Frame({194, 4, 229, 77}, BLACK);
  p.HLine(99, 194, RowShownAt(84), BLACK);
}

// The histogram of the last 90 spreads: bin i at x = 100 + i * 120 / 44 (so 100 ns is 12
// pixels), counts upwards from screen row 200.
void DrawHistogram(Picture& p) {
  p.Fill({80, 80, kWidth, kStoredHeight}, BLACK);
  p.TextUp("COUNT", 81, 170, GREEN);
  constexpr int kAxisX = 100;
  constexpr int kBaseRow = 180;
  p.VLine(kAxisX, RowShownAt(110), kBaseRow + 1, GREEN);
  p.HLine(kAxisX, 224, kBaseRow, GREEN);
  // Labels 12 pixels apart: the odd hundreds one row of digits lower, on longer ticks.
  for (int k = 0; k <= 8; ++k) {
    const int x = kAxisX + 12 * k;
    const bool lower = k % 2 == 1;
    p.VLine(x, kBaseRow + 1, kBaseRow + (lower ? 9 : 3), GREEN);
    TinyTextCentred(p, std::to_string(100 * k), x, kBaseRow + (lower ? 10 : 4), GREEN);
  }
  p.Text("NANOSECONDS", 223 - Picture::Measure("NANOSECONDS", Face::Small).cx, kBaseRow - 10, GREEN);

  const gdi::Rect button{133, 199, 198, 212};
  p.Fill(button, WHITE);
  p.Frame(button, BLUE);
  p.TextCentred("CLEAR DATA", 166, 200, BLUE);
}

}  // namespace

Picture DrawMultipathBackground() {
  Picture p(kWidth, kStoredHeight, BLACK);
  DrawLeftPanel(p);
  DrawRssiChart(p);
  DrawCorrelationChart(p);
  return p;
}

Picture DrawDelaySpreadBackground() {
  Picture p(kWidth, kStoredHeight, BLACK);
  DrawLeftPanel(p);
  DrawSpreadChart(p);
  DrawHistogram(p);
  return p;
}

}  // namespace artgen
