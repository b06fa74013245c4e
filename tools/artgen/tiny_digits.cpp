#include "artgen/tiny_digits.h"

namespace artgen {
namespace {

constexpr int kWidth = 3;
constexpr int kAdvance = 4;

// Rows top to bottom, bit 2 the left column.
constexpr unsigned char kGlyphs[11][TINY_DIGIT_HEIGHT] = {
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 3, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 2, 2},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
    {0, 0, 7, 0, 0},  // -
};

const unsigned char* GlyphOf(char c) {
  if (c >= '0' && c <= '9') return kGlyphs[c - '0'];
  if (c == '-') return kGlyphs[10];
  return nullptr;
}

}  // namespace

int TinyWidth(std::string_view digits) {
  // "100" gives 3 * 4 - 1 = 11; without the test an empty text would give -1.
  return digits.empty() ? 0 : static_cast<int>(digits.size()) * kAdvance - (kAdvance - kWidth);
}

void TinyText(Picture& picture, std::string_view digits, int x, int y, gdi::Color color) {
  for (char c : digits) {
    if (const unsigned char* glyph = GlyphOf(c)) {
      for (int row = 0; row < TINY_DIGIT_HEIGHT; ++row) {
        for (int column = 0; column < kWidth; ++column) {
          // 4 >> column tests bits 2, 1 and 0 from left to right, so a row of 6 lights the left
          // two columns.
          if (glyph[row] & (4 >> column)) picture.Set(x + column, y + row, color);
        }
      }
    }
    // Characters without a glyph advance too, as TinyWidth counts them.
    x += kAdvance;
  }
}

void TinyTextCentred(Picture& picture, std::string_view digits, int centreX, int y, gdi::Color color) {
  TinyText(picture, digits, centreX - TinyWidth(digits) / 2, y, color);
}

}  // namespace artgen
