// Decoding .BMP files: 1, 4, 8 and 24 bits, both row orders, row padding; and rejecting damaged
// files without reading outside them.
#include <climits>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/dib_decoder.h"
#include "platform/gdi/gdi.h"
#include "platform_gdi/bmp_builder.h"
#include "platform_gdi/gdi_fixture.h"

namespace {

using gdi::Color;
using gdi::DibStatus;
using namespace gdi_test;

// Builds BMP files in memory from a BmpSpec and checks what gdi::Bitmap::LoadDib makes of them
// against the same index or colour function that described the file. Paletted and TrueColour
// prepare the specs of DECODE_CASES, which serve both the pixel-by-pixel test and the random
// damage test. A second table pairs an edit of one small valid file with the DibStatus that
// DecodeDib has to report, and the edited bytes then go through LoadDib as well. The last test
// leaves files aside and checks the size limits of CreateBitmap.
std::vector<Color> Palette(int n) {
  std::vector<Color> colors;
  for (int i = 0; i < n; ++i) {
    colors.push_back(Color{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i)});
  }
  return colors;
}

// Puts the position into the colour, so a flipped row order or swapped channels show up as a
// mismatch: pixel (2, 1) is {2, 1, 200}.
Color Tag(int x, int y) { return Color{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200}; }

struct DecodeCase {
  const char* name;
  BmpSpec spec;
};

// colors is both the palette length and the modulus, which keeps each index inside the palette.
// The factor 3 shifts a row against the one above: with 5 colours, (4, 0) has index 4 and (4, 1)
// has (4 + 3) % 5 = 2.
DecodeCase Paletted(const char* name, int bits, int width, int height, bool topDown, int colors) {
  BmpSpec spec{width, height, bits, topDown, Palette(colors), nullptr, nullptr};
  spec.index = [colors](int x, int y) { return static_cast<unsigned>((x + 3 * y) % colors); };
  return {name, spec};
}

DecodeCase TrueColour(const char* name, int width, int height, bool topDown) {
  BmpSpec spec{width, height, 24, topDown, {}, nullptr, Tag};
  return {name, spec};
}

// BMP rows are padded to a multiple of 4 bytes: 37 pixels at 1 bit need 5 bytes and take 8, 5
// pixels at 4 bits need 3 and take 4, and 3 pixels at 24 bits need 9 and take 12. Names must stay
// unique once CaseName has turned spaces into underscores.
const DecodeCase DECODE_CASES[] = {
    Paletted("1 bit", 1, 10, 3, false, 2),
    Paletted("1 bit wider than a word", 1, 37, 2, true, 2),
    Paletted("4 bits odd width", 4, 5, 3, false, 16),
    Paletted("4 bits few colours", 4, 6, 2, true, 5),
    Paletted("8 bits bottom up", 8, 7, 4, false, 256),
    Paletted("8 bits top down", 8, 7, 4, true, 20),
    Paletted("8 bits menu picture size", 8, 125, 125, false, 256),
    TrueColour("24 bits padded rows", 3, 2, false),
    TrueColour("24 bits top down", 5, 3, true),
    TrueColour("24 bits one pixel", 1, 1, false),
};

class GdiLoadDib : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(GdiLoadDib, DecodesEveryPixel) {
  const BmpSpec& spec = GetParam().spec;
  const std::vector<std::uint8_t> file = MakeBmp(spec);
  gdi::Bitmap bitmap;
  ASSERT_TRUE(bitmap.LoadDib(file));
  ASSERT_EQ(bitmap.GetSize(), (gdi::Size{spec.width, spec.height}));
  EXPECT_EQ(bitmap.Stride(), spec.width * 3);
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      // y counts from the top of the picture for both row orders, so topDown plays no part here;
      // index is null for 24-bit specs and color is null for the others.
      const Color expected = spec.bitCount == 24 ? spec.color(x, y) : spec.palette[spec.index(x, y)];
      ASSERT_EQ(bitmap.GetPixel(x, y), expected) << "(" << x << ", " << y << ")";
    }
  }
  // One column past the edge must read black, not the first pixel of the next row, which follows
  // directly in memory because the stride has no padding.
  EXPECT_EQ(bitmap.GetPixel(spec.width, 0), BLACK);
}

INSTANTIATE_TEST_SUITE_P(Formats, GdiLoadDib, ::testing::ValuesIn(DECODE_CASES), CaseName());

// A valid 4 x 3, 8-bit file with four colours, to damage.
std::vector<std::uint8_t> SmallFile() { return MakeBmp(Paletted("base", 8, 4, 3, false, 4).spec); }

struct DamageCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  DibStatus expected;
};

std::function<void(std::vector<std::uint8_t>&)> Cut(std::size_t size) {
  return [size](std::vector<std::uint8_t>& f) { f.resize(std::min(size, f.size())); };
}
std::function<void(std::vector<std::uint8_t>&)> Set16(std::size_t at, std::uint32_t v) {
  return [at, v](std::vector<std::uint8_t>& f) { PutU16(f, at, v); };
}
std::function<void(std::vector<std::uint8_t>&)> Set32(std::size_t at, std::uint32_t v) {
  return [at, v](std::vector<std::uint8_t>& f) { PutU32(f, at, v); };
}

// Each row expects one exact status, so the order of the decoder's checks matters: width 5000 is
// BadSize, while 4000 passes the size limit and fails as Truncated for lack of row bytes. The
// last-row case also lowers the declared file size, otherwise that mismatch alone could cause the
// refusal. A 4-pixel row at 8 bits has no padding, so the file's last byte is a pixel, and 9 lies
// outside the palette of four.
const DamageCase DAMAGE_CASES[] = {
    {"empty", Cut(0), DibStatus::Truncated},
    {"signature only", Cut(2), DibStatus::Truncated},
    {"file header only", Cut(14), DibStatus::Truncated},
    {"one byte short of the headers", Cut(53), DibStatus::Truncated},
    {"palette cut", Cut(54 + 6), DibStatus::Truncated},
    {"last row cut", [](auto& f) { f.pop_back(); PutU32(f, BMP_FILE_SIZE, static_cast<std::uint32_t>(f.size())); },
     DibStatus::Truncated},
    {"declared size beyond the file", Set32(BMP_FILE_SIZE, 100000), DibStatus::Truncated},
    {"not bm", [](auto& f) { f[1] = 'X'; }, DibStatus::NotBmp},
    {"os2 header", Set32(BMP_INFO_SIZE, 12), DibStatus::BadHeader},
    {"header size absurd", Set32(BMP_INFO_SIZE, 0x7FFFFFFF), DibStatus::BadHeader},
    {"two planes", Set16(BMP_PLANES, 2), DibStatus::BadHeader},
    {"16 bits", Set16(BMP_BIT_COUNT, 16), DibStatus::UnsupportedFormat},
    {"32 bits", Set16(BMP_BIT_COUNT, 32), DibStatus::UnsupportedFormat},
    {"0 bits", Set16(BMP_BIT_COUNT, 0), DibStatus::UnsupportedFormat},
    {"run-length compressed", Set32(BMP_COMPRESSION, 1), DibStatus::UnsupportedFormat},
    {"width 0", Set32(BMP_WIDTH, 0), DibStatus::BadSize},
    {"negative width", Set32(BMP_WIDTH, 0xFFFFFFFF), DibStatus::BadSize},
    {"width too large", Set32(BMP_WIDTH, 5000), DibStatus::BadSize},
    {"height 0", Set32(BMP_HEIGHT, 0), DibStatus::BadSize},
    {"height too large", Set32(BMP_HEIGHT, 5000), DibStatus::BadSize},
    {"top down too large", Set32(BMP_HEIGHT, static_cast<std::uint32_t>(-5000)), DibStatus::BadSize},
    {"most negative height", Set32(BMP_HEIGHT, 0x80000000u), DibStatus::BadSize},
    {"larger than its rows", Set32(BMP_WIDTH, 4000), DibStatus::Truncated},
    {"more colours than 8 bits allow", Set32(BMP_COLORS_USED, 300), DibStatus::BadPalette},
    {"palette reaching past the file", Set32(BMP_COLORS_USED, 256), DibStatus::Truncated},
    {"rows inside the header", Set32(BMP_PIXEL_OFFSET, 20), DibStatus::BadHeader},
    {"rows inside the palette", Set32(BMP_PIXEL_OFFSET, 54 + 8), DibStatus::BadHeader},
    {"rows beyond the file", Set32(BMP_PIXEL_OFFSET, 0xFFFFFFF0u), DibStatus::Truncated},
    {"index beyond the palette", [](auto& f) { f.back() = 9; }, DibStatus::BadPixel},
};

class GdiLoadDibDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(GdiLoadDibDamaged, IsRejectedAndLeavesTheBitmapInvalid) {
  const DamageCase& c = GetParam();
  std::vector<std::uint8_t> file = SmallFile();
  c.damage(file);
  gdi::PixelBuffer out;
  EXPECT_EQ(gdi::DecodeDib(file, out), c.expected);
  EXPECT_EQ(out.width, 0) << "nothing is written on failure";
  gdi::Bitmap bitmap;
  // Holding pixels beforehand shows that a failed load discards the old image; an empty bitmap
  // would pass the checks below without that.
  ASSERT_TRUE(bitmap.CreateBitmap(2, 2));
  EXPECT_FALSE(bitmap.LoadDib(file));
  EXPECT_FALSE(bitmap.IsValid());
  EXPECT_EQ(bitmap.Bits(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, GdiLoadDibDamaged, ::testing::ValuesIn(DAMAGE_CASES), CaseName());

TEST(GdiLoadDibRobustness, EveryTruncationFails) {
  const std::vector<std::uint8_t> file = MakeBmp(Paletted("base", 4, 9, 5, false, 16).spec);
  for (std::size_t size = 0; size < file.size(); ++size) {
    // A separate vector gets its own allocation of the cut length, so memory tools can notice a
    // read past its end.
    const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    gdi::Bitmap bitmap;
    EXPECT_FALSE(bitmap.LoadDib(cut)) << size << " bytes";
  }
}

// Random damage to every kind of file must never read outside it (the sanitizer builds check
// that) and anything accepted must be a sane image.
TEST(GdiLoadDibRobustness, RandomDamageNeverBreaksTheDecoder) {
  std::mt19937 random(20040704);
  for (const DecodeCase& c : DECODE_CASES) {
    const std::vector<std::uint8_t> original = MakeBmp(c.spec);
    for (int variant = 0; variant < 300; ++variant) {
      std::vector<std::uint8_t> file = original;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < flips; ++i) {
        // Mostly the headers, where the damage is interesting.
        const std::size_t limit = random() % 4 == 0 ? file.size() : std::min<std::size_t>(file.size(), 70);
        file[random() % limit] = static_cast<std::uint8_t>(random());
      }
      // The + 1 lets the new length range from 0 up to the unchanged size.
      if (random() % 5 == 0) file.resize(random() % (file.size() + 1));
      gdi::Bitmap bitmap;
      // Being refused is a valid outcome, and so is acceptance, since a changed byte may land in
      // pixel data.
      if (bitmap.LoadDib(file)) {
        ASSERT_GT(bitmap.Width(), 0);
        ASSERT_LE(bitmap.Width(), gdi::MAX_BITMAP_SIDE);
        ASSERT_GT(bitmap.Height(), 0);
        ASSERT_LE(bitmap.Height(), gdi::MAX_BITMAP_SIDE);
      }
    }
  }
}

TEST(GdiCreateBitmap, RefusesEmptyAndAbsurdSizes) {
  struct Case {
    int w;
    int h;
    bool ok;
  };
  // Each side has its own limit of 4096: 4097 x 1 is refused although it has far fewer pixels than
  // the accepted 4096 x 4096. INT_MAX squared would overflow an int, so the sides must be checked
  // before they are multiplied as such.
  for (Case c : {Case{1, 1, true}, Case{240, 320, true}, Case{4096, 4096, true}, Case{0, 10, false},
                 Case{10, 0, false}, Case{-1, 10, false}, Case{4097, 1, false}, Case{1, 4097, false},
                 Case{INT_MAX, INT_MAX, false}, Case{INT_MIN, 1, false}}) {
    gdi::Bitmap bitmap;
    EXPECT_EQ(bitmap.CreateBitmap(c.w, c.h), c.ok) << c.w << " x " << c.h;
    EXPECT_EQ(bitmap.IsValid(), c.ok);
    if (c.ok) {
      EXPECT_EQ(bitmap.GetPixel(c.w - 1, c.h - 1), BLACK);
      EXPECT_NE(bitmap.Bits(), nullptr);
    }
  }
}

}  // namespace
