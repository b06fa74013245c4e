/*
 * Feeds the receiver state with sweeps in the board's byte layout and checks drawn text against a
 * reference drawing. The two store functions pack raw samples into a buffer of the full message
 * size and hand it over through a ByteReader, so a test goes through the same decoding as a real
 * sweep. ShowsText draws the expected text into a second Canvas and compares the pixels that
 * drawing touched.
 */
#include "spectrum_fixture.h"

#include "model/board_mode.h"
#include "model/byte_reader.h"
#include "platform/gdi/font.h"
#include "ui/screen_fonts.h"

namespace spectrum_test {
namespace {

// The low byte comes first. A level of -80 dBm is -20480 raw, 0xB000 as unsigned, and is stored as
// 00 B0. The caller must leave room for two bytes.
void PutLe16(std::vector<std::uint8_t>& bytes, std::size_t at, std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  bytes[at] = static_cast<std::uint8_t>(u & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(u >> 8);
}

}  // namespace

Canvas::Canvas() {
  dc.CreateCompatibleDC(nullptr);
  bitmap.CreateBitmap(240, 270);
  dc.SelectObject(&bitmap);
}

void SpectrumScreenTest::StoreBandSweep(const std::vector<std::int16_t>& raw) {
  std::vector<std::uint8_t> bytes(model::BAND_SWEEP_BYTES);
  // Surplus samples are dropped. Missing ones stay 0, which is 0 dBm and is shown at the top of
  // the plot, not at the floor.
  for (std::size_t i = 0; i < raw.size() && i < model::BAND_SWEEP_SAMPLES; ++i) PutLe16(bytes, 2 * i, raw[i]);
  state.StoreBandSweep(model::ByteReader(bytes.data(), bytes.size()));
}

void SpectrumScreenTest::StoreChannelSweep(std::uint8_t channel, const std::vector<std::int16_t>& raw) {
  std::vector<std::uint8_t> bytes(model::CHANNEL_SWEEP_BYTES);
  bytes[0] = channel;
  // Samples start at byte 2, after the channel and a byte left at 0, so sample 63 fills bytes 128
  // and 129.
  for (std::size_t i = 0; i < raw.size() && i < model::CHANNEL_SWEEP_SAMPLES; ++i) PutLe16(bytes, 2 + 2 * i, raw[i]);
  state.StoreChannelSweep(model::ByteReader(bytes.data(), bytes.size()));
}

::testing::AssertionResult SpectrumScreenTest::ShowsText(const Canvas& canvas, std::string_view text,
                                                         const gdi::Rect& rect, const TextLook& look) {
  Canvas reference;
  gdi::Font font;
  switch (look.font) {
    case TextFont::ContextDefault:
      break;
    case TextFont::Small:
      ui::CreateSmallFont(font, reference.dc);
      break;
    case TextFont::Bold10:
      ui::CreateBoldFont(font, ui::BOLD_10_HEIGHT);
      break;
    case TextFont::Bold12:
      ui::CreateBoldFont(font, ui::BOLD_12_HEIGHT);
      break;
  }
  // With ContextDefault no font was created, and the context keeps the one it came with.
  if (font.IsValid()) reference.dc.SelectObject(&font);
  // A colour no screen uses marks what the text leaves alone.
  constexpr gdi::Color kUntouched = gdi::Rgb(10, 20, 30);
  reference.dc.FillSolidRect(rect, kUntouched);
  reference.dc.SetTextColor(look.text);
  reference.dc.SetBkColor(look.background);
  reference.dc.DrawText(text, rect, 0);
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      // Pixels the reference text did not touch are skipped, so lines or traces around the text
      // cannot fail the check.
      if (reference.At(x, y) != kUntouched && canvas.At(x, y) != reference.At(x, y)) {
        return ::testing::AssertionFailure() << "\"" << text << "\" differs first at (" << x << ", " << y << "): "
                                             << canvas.At(x, y) << " instead of " << reference.At(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace spectrum_test
