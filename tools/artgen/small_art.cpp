// The small pictures: the heartbeat's two hearts, the command bar's seven buttons, and the two
// faces of the options screen's LogClear button.
#include <array>
#include <string_view>

#include "artgen/art.h"
#include "artgen/palette.h"

namespace artgen {
namespace {

// Hearts ------------------------------------------------------------------------------------------

Picture DrawHeart(gdi::Color body, gdi::Color shade, gdi::Color shine) {
  // Black is the ground around the heart; the larger outline reaches from about x 1.5 to 23.5 and
  // down to about y 23.3, so it fits inside the 25 pixels.
  Picture p(25, 25, BLACK);
  // A heart is two discs for the lobes and a triangle that runs down to the tip. grow pushes every
  // edge outwards, so one shape serves for both the rim and the body: at 0.9 the lobe radius goes
  // from 5.6 to 6.5 and the tip from y 22 to 23.26.
  const auto heart = [&](double grow, gdi::Color c) {
    p.Disc(8.0, 9.0, 5.6 + grow, c);
    p.Disc(17.0, 9.0, 5.6 + grow, c);
    p.Polygon({{2.6 - grow, 11.0}, {22.4 + grow, 11.0}, {12.5, 22.0 + grow * 1.4}}, c);
  };
  // The grown heart goes down first and the plain one over it, which leaves a shaded rim roughly a
  // pixel wide. The other order would hide the body.
  heart(0.9, shade);
  heart(0.0, body);
  p.Disc(7.2, 7.6, 2.0, shine);
  return p;
}

// Tool-bar buttons: 16 x 16 drawings on the command bar's face colour, in the 16 colours a 4-bit
// strip can hold.

constexpr gdi::Color kFace = gdi::Rgb(192, 192, 192);

// Letter case matters: 'b' and 'B' are two blues and 'r' and 'R' two reds, but 'g' is grey while
// 'G' is green.
gdi::Color ToolBarColour(char c) {
  switch (c) {
    case 'k': return BLACK;
    case 'w': return WHITE;
    case 'g': return gdi::Rgb(128, 128, 128);
    case 'b': return NAVY;
    case 'B': return BRIGHT_BLUE;
    case 'c': return gdi::Rgb(0, 255, 255);
    case 'R': return gdi::Rgb(128, 0, 0);
    case 'r': return RED;
    case 'G': return gdi::Rgb(0, 128, 0);
    case 'y': return YELLOW;
    // The '.' of the drawings lands here, and so does any letter not listed, so a mistyped letter
    // shows as a hole in the icon rather than as an error.
    default: return kFace;
  }
}

using Icon = std::array<std::string_view, 16>;

// The one arrow behind all four directions. Its tip is at column 13 of rows 7 and 8, with 'c'
// along the upper edges and 'b' along the lower ones. Rows must stay 16 characters long, because
// IconAt indexes them unchecked.
constexpr Icon kArrowRight = {
    "................",
    ".......k........",
    ".......kk.......",
    ".......kck......",
    ".......kBck.....",
    ".kkkkkkkBBck....",
    ".kcccccccBBck...",
    ".kBBBBBBBBBBck..",
    ".kBBBBBBBBBBbk..",
    ".kBBBBBBBBBbk...",
    ".kkkkkkkBBbk....",
    ".......kBbk.....",
    ".......kbk......",
    ".......kk.......",
    ".......k........",
    "................",
};

constexpr Icon kHouse = {
    "................",
    ".......kk..kk...",
    "......krrk.kk...",
    ".....krrrrkkk...",
    "....krrrrrrkk...",
    "...krrrrrrrrk...",
    "..krrrrrrrrrrk..",
    ".kRRRRRRRRRRRRk.",
    "kkkkkkkkkkkkkkkk",
    "..kwwwwwwwwwwk..",
    "..kwkkkwwkkkwk..",
    "..kwkRkwwkckwk..",
    "..kwkRkwwkkkwk..",
    "..kwkRkwwwwwwk..",
    "..kwkRkwwwwwwk..",
    "..kkkkkkkkkkkk..",
};

constexpr Icon kCamera = {
    "................",
    "................",
    ".....kkkkk......",
    "....kgggggk..rr.",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwk.",
    ".kggggkkkkggggk.",
    ".kgggkbBBbkgggk.",
    ".kggkbBwBBbkggk.",
    ".kggkbBBBBbkggk.",
    ".kggkbBBBBbkggk.",
    ".kgggkbBBbkgggk.",
    ".kggggkkkkggggk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
};

// Row 5 is left blue across the middle to keep the dot of the letter apart from its stem.
constexpr Icon kInfo = {
    "................",
    ".....kkkkkk.....",
    "...kkBBBBBBkk...",
    "..kBBBBwwBBBBk..",
    "..kBBBBwwBBBBk..",
    ".kBBBBBBBBBBBBk.",
    ".kBBBBwwwBBBBBk.",
    ".kBBBBBwwBBBBBk.",
    ".kBBBBBwwBBBBBk.",
    ".kBBBBBwwBBBBBk.",
    ".kBBBBBwwBBBBBk.",
    "..kBBBwwwwBBBk..",
    "..kBBBBBBBBBBk..",
    "...kkBBBBBBkk...",
    ".....kkkkkk.....",
    "................",
};

// Up and Down are turns of a drawing that points right; None leaves it as it is.
enum class Turn { None, MirrorX, Up, Down };

// The icon's pixel at (x, y) of the turned drawing.
char IconAt(const Icon& icon, Turn turn, int x, int y) {
  // Up and Down exchange rows and columns. The arrow's tip, row 8 and column 13, comes out at x 8,
  // y 2 for Up (15 - 13) and at x 8, y 13 for Down.
  switch (turn) {
    case Turn::None: return icon[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    case Turn::MirrorX: return icon[static_cast<std::size_t>(y)][static_cast<std::size_t>(15 - x)];
    case Turn::Up: return icon[static_cast<std::size_t>(x)][static_cast<std::size_t>(15 - y)];
    case Turn::Down: return icon[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
  }
  // Each Turn has returned by now; a value outside the enum would give background.
  return '.';
}

// Highlights and shades are swapped where a turn would light the arrow from below.
char Relit(char c, Turn turn) {
  if (turn == Turn::None || turn == Turn::Up) return c;
  if (c == 'c') return 'b';
  if (c == 'b') return 'c';
  return c;
}

// A 16-pixel icon sits in a 22-pixel button with 3 pixels free on either side: slot 6 starts at 6
// * 22 + 3 = 135 and ends at 150. The whole square is written, background included.
void PutIcon(Picture& p, int slot, const Icon& icon, Turn turn) {
  constexpr int kButtonWidth = 22;
  const int left = slot * kButtonWidth + 3;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) p.Set(left + x, y, ToolBarColour(Relit(IconAt(icon, turn, x, y), turn)));
  }
}

// LogClear faces ----------------------------------------------------------------------------------

constexpr gdi::Color kButtonShadow = gdi::Rgb(128, 128, 128);
// Also the outline and ribs of the bin, so a change here recolours both the button's edges and the
// bin.
constexpr gdi::Color kButtonDarkShadow = gdi::Rgb(64, 64, 64);

void DrawBin(Picture& p, int x, int y) {
  // A waste bin: lid with handle, ribbed body.
  p.Fill({x + 5, y, x + 11, y + 2}, kButtonDarkShadow);
  // The lid is wider than the body and stops a row above it, so the face colour shows through as a
  // gap.
  p.Fill({x + 1, y + 2, x + 15, y + 4}, kButtonDarkShadow);
  p.Fill({x + 3, y + 5, x + 13, y + 19}, kButtonDarkShadow);
  // Inset by a pixel at the left, right and bottom only, which leaves the dark fill beneath as the
  // outline of a bin open at the top.
  p.Fill({x + 4, y + 5, x + 12, y + 18}, gdi::Rgb(160, 160, 160));
  for (int rib = x + 6; rib < x + 12; rib += 2) p.VLine(rib, y + 7, y + 16, kButtonDarkShadow);
}

// Both faces come from one layout of one size, so exchanging the pictures changes only the bevel,
// the inner shade and the one-pixel shift.
Picture DrawLogClearFace(bool pressed) {
  constexpr int kWidth = 117, kHeight = 31;
  Picture p(kWidth, kHeight, kFace);
  const gdi::Color topLeft = pressed ? kButtonDarkShadow : WHITE;
  const gdi::Color bottomRight = pressed ? WHITE : kButtonDarkShadow;
  const gdi::Color innerBottomRight = pressed ? kFace : kButtonShadow;
  p.Frame({0, 0, kWidth, kHeight}, BLACK);
  p.HLine(1, kWidth - 1, 1, topLeft);
  p.VLine(1, 1, kHeight - 1, topLeft);
  // Drawn after the top and left lines, so the two corners they share take the bottom-right
  // colour.
  p.HLine(1, kWidth - 1, kHeight - 2, bottomRight);
  p.VLine(kWidth - 2, 1, kHeight - 1, bottomRight);
  p.HLine(2, kWidth - 2, kHeight - 3, innerBottomRight);
  p.VLine(kWidth - 3, 2, kHeight - 2, innerBottomRight);
  // Stops short of the bevel lines, and has to come before the bin and the lettering, which it
  // would otherwise cover.
  if (pressed) p.Fill({2, 2, kWidth - 3, kHeight - 3}, gdi::Rgb(176, 176, 176));

  // The contents move one pixel right and down with the press.
  const int shift = pressed ? 1 : 0;
  DrawBin(p, 9 + shift, 6 + shift);
  p.Text("CLEAR LOG", 34 + shift, 5 + shift, DARK_RED, Face::Bold12);
  p.Text("delete capture file", 32 + shift, 17 + shift, BLACK, Face::Small);
  return p;
}

}  // namespace

Picture DrawRedHeart() { return DrawHeart(RED, DARK_RED, gdi::Rgb(255, 160, 160)); }
// Shine and body are both WHITE here, so only the grey rim shows against the fill.
Picture DrawWhiteHeart() { return DrawHeart(WHITE, gdi::Rgb(150, 150, 150), WHITE); }

// The width is seven buttons of 22 pixels, 7 * 22 = 154, so another button needs a wider strip as
// well as another slot.
Picture DrawToolBarStrip() {
  Picture p(154, 16, kFace);
  PutIcon(p, 0, kArrowRight, Turn::MirrorX);  // soft key 1: Left
  PutIcon(p, 1, kHouse, Turn::None);          // main menu
  PutIcon(p, 2, kArrowRight, Turn::Up);       // soft key 2: Up
  PutIcon(p, 3, kCamera, Turn::None);         // snapshot
  PutIcon(p, 4, kArrowRight, Turn::Down);     // soft key 3: Down
  PutIcon(p, 5, kInfo, Turn::None);           // version
  PutIcon(p, 6, kArrowRight, Turn::None);     // soft key 4: Right
  return p;
}

Picture DrawLogClearUp() { return DrawLogClearFace(false); }
Picture DrawLogClearDown() { return DrawLogClearFace(true); }

}  // namespace artgen
