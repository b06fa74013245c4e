// The pictures and sounds the program carries: each bitmap at its size and depth, the scales the
// screens read from the backgrounds, the menu pictures' transparent colour, the sounds playable,
// and the click file in the exact form the click generator reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <variant>

#include "platform/gdi/bitmap.h"
#include "platform/res/resources.h"
#include "platform/sound/wave_file.h"
#include "ui/bitmap_ids.h"
#include "ui/colors.h"
#include "ui/screen_kit.h"
#include "ui_test_support.h"

namespace {

using ui_test::ClientSurface;

std::uint32_t Read32(res::Bytes b, std::size_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t Read16(res::Bytes b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

struct BitmapCase {
  const char* name;
  std::variant<int, const char*> id;
  int width;
  int height;
  int bitsPerPixel;
};

class BitmapResourceTest : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapResourceTest, HasItsSizeAndDepthAndDecodes) {
  const BitmapCase& c = GetParam();
  const res::Bytes file = std::holds_alternative<int>(c.id) ? res::FindBitmap(std::get<int>(c.id))
                                                            : res::FindBitmap(std::get<const char*>(c.id));
  ASSERT_GT(file.size(), 54u);
  EXPECT_EQ(Read32(file, 18), static_cast<std::uint32_t>(c.width));
  EXPECT_EQ(Read32(file, 22), static_cast<std::uint32_t>(c.height));
  EXPECT_EQ(Read16(file, 28), c.bitsPerPixel);
  gdi::Bitmap bitmap;
  ASSERT_TRUE(bitmap.LoadDib(file));
  EXPECT_EQ(bitmap.Width(), c.width);
  EXPECT_EQ(bitmap.Height(), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BitmapResourceTest,
    ::testing::Values(BitmapCase{"ToolBar", 128, 154, 16, 4}, BitmapCase{"Splash", 131, 240, 320, 24},
                      BitmapCase{"Utilization", 133, 125, 125, 8}, BitmapCase{"Spectrum", 134, 125, 125, 8},
                      BitmapCase{"Usage", 135, 125, 125, 8}, BitmapCase{"ApList", 136, 125, 125, 8},
                      BitmapCase{"Security", 137, 125, 125, 24}, BitmapCase{"Graticule", 138, 240, 180, 8},
                      BitmapCase{"DelaySpread", 142, 240, 215, 8}, BitmapCase{"Multipath", 145, 240, 215, 8},
                      BitmapCase{"RedHeart", 219, 25, 25, 8}, BitmapCase{"WhiteHeart", 220, 25, 25, 8},
                      BitmapCase{"LogClearUp", "LOGCLEARU", 117, 31, 8},
                      BitmapCase{"LogClearDown", "logcleard", 117, 31, 8}),
    ui_test::CaseName());

gdi::Bitmap Load(int id) {
  gdi::Bitmap bitmap;
  bitmap.LoadDib(res::FindBitmap(id));
  return bitmap;
}

TEST(MenuPictures, AreOnTheTransparentYellowWithTheirPictureInside) {
  for (int id : {ui::IDB_MENU_UTILIZATION, ui::IDB_MENU_SPECTRUM, ui::IDB_MENU_USAGE, ui::IDB_MENU_AP_LIST,
                 ui::IDB_MENU_SECURITY}) {
    const gdi::Bitmap picture = Load(id);
    ASSERT_TRUE(picture.IsValid()) << id;
    EXPECT_EQ(picture.GetPixel(0, 0), ui::YELLOW) << id;
    EXPECT_EQ(picture.GetPixel(124, 124), ui::YELLOW) << id;
    EXPECT_NE(picture.GetPixel(62, 75), ui::YELLOW) << id;
  }
}

TEST(Graticule, DottedGridOnBlackWithTheDbmScale) {
  const gdi::Bitmap graticule = Load(ui::IDB_GRATICULE);
  ASSERT_TRUE(graticule.IsValid());
  for (int x = 19; x <= 239; x += 20) {
    EXPECT_EQ(graticule.GetPixel(x, 20), ui::BRIGHT_GREEN) << x;
    EXPECT_EQ(graticule.GetPixel(x, 160), ui::BRIGHT_GREEN) << x;
  }
  for (int y = 20; y <= 160; y += 20) EXPECT_EQ(graticule.GetPixel(119, y), ui::BRIGHT_GREEN) << y;
  // Dotted: a gap between two dots, and black between the lines.
  EXPECT_EQ(graticule.GetPixel(20, 20), ui::BLACK);
  EXPECT_EQ(graticule.GetPixel(19, 21), ui::BLACK);
  EXPECT_EQ(graticule.GetPixel(29, 30), ui::BLACK);
  EXPECT_EQ(graticule.GetPixel(18, 0), ui::BLACK);
  // A label at every horizontal line, left of the first column.
  for (int y = 20; y <= 160; y += 20) {
    int lit = 0;
    for (int row = y - 5; row < y + 5; ++row) {
      for (int x = 0; x < 19; ++x) lit += graticule.GetPixel(x, row) == ui::BRIGHT_GREEN ? 1 : 0;
    }
    EXPECT_GT(lit, 8) << "label at row " << y;
  }
}

// The multipath gauge reads its colour from the background at x = 40 as the screen shows it:
// stretched from 215 to 240 rows.
struct QualityBand {
  int firstRow;
  int lastRow;
  gdi::Color colour;
};

TEST(PropagationBackgrounds, QualityScaleHasItsColoursAtTheRowsTheGaugeReads) {
  const QualityBand bands[] = {{139, 188, ui::BRIGHT_GREEN}, {189, 219, ui::YELLOW}, {220, 234, ui::RED}};
  ui::ScreenKit kit;
  for (int id : {ui::IDB_MULTIPATH_BACKGROUND, ui::IDB_DELAY_SPREAD_BACKGROUND}) {
    ClientSurface surface;
    kit.DrawBitmap(surface.dc, id, 0, 0, 240, 240);
    for (const QualityBand& band : bands) {
      for (int y = band.firstRow; y <= band.lastRow; ++y) EXPECT_EQ(surface.dc.GetPixel(40, y), band.colour) << id << " y " << y;
    }
    EXPECT_NE(surface.dc.GetPixel(40, 138), ui::BRIGHT_GREEN) << id;
    EXPECT_EQ(surface.At(79, 100), ui::BLACK) << id;  // the separator
  }
}

TEST(PropagationBackgrounds, LeftPanelsAreTheSame) {
  const gdi::Bitmap multipath = Load(ui::IDB_MULTIPATH_BACKGROUND);
  const gdi::Bitmap delaySpread = Load(ui::IDB_DELAY_SPREAD_BACKGROUND);
  for (int y = 0; y < 215; ++y) {
    for (int x = 0; x < 80; ++x) ASSERT_EQ(multipath.GetPixel(x, y), delaySpread.GetPixel(x, y)) << x << ", " << y;
  }
}

TEST(PropagationBackgrounds, RssiScaleLinesLandWhereTheHistoryIsPlotted) {
  // The history plots -30 dBm at screen row 5 and -100 at 75; the chart's frame and dashed lines
  // must show there once the picture is stretched.
  ClientSurface surface;
  ui::ScreenKit().DrawBitmap(surface.dc, ui::IDB_MULTIPATH_BACKGROUND, 0, 0, 240, 240);
  for (int y = 5; y <= 75; y += 10) {
    int navy = 0;
    for (int x = 131; x < 228; ++x) navy += surface.At(x, y) == ui::NAVY ? 1 : 0;
    EXPECT_GT(navy, 40) << "screen row " << y;
  }
  EXPECT_EQ(surface.At(150, 10), ui::WHITE);
}

TEST(Sounds, EveryWaveResourceIsPlayablePcm) {
  for (const char* name : {"ping", "BUZZ", "CAMERA", "REDALERT"}) {
    const res::Bytes wave = res::FindWave(name);
    ASSERT_FALSE(wave.empty()) << name;
    EXPECT_EQ(sound::ParseWave(wave).Reason(), "") << name;
  }
  // Names are case-insensitive.
  EXPECT_EQ(res::FindWave("PING").data(), res::FindWave("ping").data());
}

TEST(ClickFile, IsEightBitMonoPcmWithTheCanonicalHeaderAndASharpBalancedSpike) {
  const res::Bytes file = res::FindWave("SPIKE");
  ASSERT_GE(file.size(), 44u + 256u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Read32(file, 16), 16u);
  EXPECT_EQ(Read16(file, 20), 1);   // PCM
  EXPECT_EQ(Read16(file, 22), 1);   // mono
  EXPECT_EQ(Read16(file, 34), 8);   // bits per sample
  EXPECT_EQ(Read16(file, 32), 1);   // block alignment
  EXPECT_EQ(Read32(file, 28), Read32(file, 24));
  EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
  EXPECT_EQ(Read32(file, 40), file.size() - 44);

  // The generator uses (b - 128) / 10 of the first 256 bytes, and sounds their running sum: a
  // loud, short pulse that comes back to silence.
  int sum = 0;
  int peak = 0;
  int lastNonZero = 0;
  for (int i = 0; i < 256; ++i) {
    const int tap = (file[44 + static_cast<std::size_t>(i)] - 128) / 10;
    sum += tap;
    peak = std::max(peak, std::abs(sum));
    if (tap != 0) lastNonZero = i;
  }
  EXPECT_EQ(sum, 0);
  EXPECT_GE(peak, 40);
  EXPECT_LT(lastNonZero, 32);
}

}  // namespace
