// The spectrum screens' graticule, drawn 1:1 into (0, 20, 240, 200): black, a dotted bright-green
// grid, and the dBm scale down the left edge. The traces put -30 dBm on the first horizontal line
// (row 20) and -100 dBm on the last (row 160), two rows to the dB.
#include <string>

#include "artgen/art.h"
#include "artgen/palette.h"

namespace artgen {

Picture DrawGraticule() {
  constexpr int kWidth = 240, kHeight = 180;
  constexpr int kFirstColumn = 19, kLastColumn = 239, kColumnStep = 20;
  constexpr int kFirstRow = 20, kLastRow = 160, kRowStep = 20;
  constexpr int kTopDbm = -30, kDbmStep = 10;

  Picture p(kWidth, kHeight, BLACK);
  for (int x = kFirstColumn; x <= kLastColumn; x += kColumnStep) p.VLine(x, kFirstRow, kLastRow + 1, BRIGHT_GREEN, 1, 1);
  for (int y = kFirstRow; y <= kLastRow; y += kRowStep) p.HLine(kFirstColumn, kLastColumn + 1, y, BRIGHT_GREEN, 1, 1);
  for (int y = kFirstRow, dbm = kTopDbm; y <= kLastRow; y += kRowStep, dbm -= kDbmStep) {
    const std::string label = std::to_string(dbm);
    // Right-aligned against the first grid column, centred on its line.
    p.Text(label, kFirstColumn - 1 - Picture::Measure(label, Face::Small).cx, y - 5, BRIGHT_GREEN);
  }
  return p;
}

}  // namespace artgen
