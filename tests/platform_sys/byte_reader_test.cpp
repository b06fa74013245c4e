// The byte reader's one bounds policy, read at, past and across the end of the data: whatever lies
// inside is read, a byte outside reads as zero, Covers() says which, and slices stop at the end.
#include "platform/sys/byte_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Five bytes of data, kept in a larger buffer whose guard bytes must never be read.
struct Fixture {
  // Must stay declared before the reader, which takes its address while the members are
  // initialised in order. A copied Fixture would have a reader that still points into the first
  // one's buffer.
  std::array<std::uint8_t, 8> buffer{0x11, 0x22, 0x33, 0x44, 0x55, 0xEE, 0xEE, 0xEE};
  sys::ByteReader reader{buffer.data(), 5};
};

struct ReadCase {
  const char* name;
  std::size_t offset;
  std::size_t width;
  bool covered;
  std::uint32_t value;  // little-endian, the bytes outside as zero
};

// Any width other than 1 or 2 is read as four bytes, so the table may use only 1, 2 and 4.
std::uint32_t ReadLe(const sys::ByteReader& r, std::size_t offset, std::size_t width) {
  switch (width) {
    case 1: return r.U8(offset);
    case 2: return r.U16Le(offset);
    default: return r.U32Le(offset);
  }
}

TEST(ByteReaderTest, ReadsInsideAndZeroesOutside) {
  // Covers() judges the whole width, while the value is built byte by byte: the word at 4 is not
  // covered, yet its low byte is 0x55 and only the high one is zero. In the last row SIZE_MAX + 4
  // wraps to 3, which a plain comparison with the size of 5 would let through.
  const ReadCase cases[] = {
      {"first byte", 0, 1, true, 0x11},
      {"last byte", 4, 1, true, 0x55},
      {"one past the end", 5, 1, false, 0},
      {"far past the end", 1000, 1, false, 0},
      {"word ending at the end", 3, 2, true, 0x5544},
      {"word across the end", 4, 2, false, 0x0055},
      {"long word ending at the end", 1, 4, true, 0x55443322},
      {"long word across the end", 2, 4, false, 0x00554433},
      {"long word at the end", 5, 4, false, 0},
      {"offset that would wrap", SIZE_MAX, 4, false, 0},
  };
  const Fixture f;
  for (const ReadCase& c : cases) {
    EXPECT_EQ(f.reader.Covers(c.offset, c.width), c.covered) << c.name;
    EXPECT_EQ(ReadLe(f.reader, c.offset, c.width), c.value) << c.name;
  }
}

TEST(ByteReaderTest, BigEndianAndSignedReadsKeepThePolicy) {
  const Fixture f;
  EXPECT_EQ(f.reader.U16Be(3), 0x4455);
  // The first byte is the high one here, so the missing byte leaves zeroes at the low end: 0x5500,
  // where the little-endian read gives 0x0055.
  EXPECT_EQ(f.reader.U16Be(4), 0x5500) << "across the end";
  EXPECT_EQ(f.reader.I32Be(1), 0x22334455);
  EXPECT_EQ(f.reader.I32Be(2), 0x33445500) << "across the end";
  // The first byte alone is also -2 as a signed byte, so one array checks the sign at both widths.
  const std::array<std::uint8_t, 4> minusTwo{0xFE, 0xFF, 0xFF, 0xFF};
  const sys::ByteReader negative(minusTwo.data(), minusTwo.size());
  EXPECT_EQ(negative.I32Le(0), -2);
  EXPECT_EQ(negative.I8(0), -2);
}

TEST(ByteReaderTest, SlicesAndCopiesStopAtTheEnd) {
  const Fixture f;
  struct SliceCase {
    const char* name;
    std::size_t offset, length, expected;
  };
  // From offset 3 only 5 - 3 = 2 bytes are left, so a length of 10 is cut to 2; from 5 onwards
  // nothing is left.
  const SliceCase cases[] = {
      {"inside", 1, 3, 3},     {"to the end", 2, 3, 3},          {"across the end", 3, 10, 2},
      {"at the end", 5, 1, 0}, {"past the end", 9, 1, 0},        {"everything", 0, SIZE_MAX, 5},
  };
  for (const SliceCase& c : cases) {
    EXPECT_EQ(f.reader.Span(c.offset, c.length).size(), c.expected) << c.name;
    EXPECT_EQ(f.reader.Sub(c.offset, c.length).Size(), c.expected) << c.name;
    EXPECT_EQ(f.reader.Remaining(c.offset) >= c.expected, true) << c.name;
  }
  EXPECT_EQ(f.reader.Span(5, 4).data(), f.buffer.data() + 5) << "an empty span at the end still points there";
  EXPECT_EQ(f.reader.Span(9, 4).data(), f.buffer.data() + 5) << "and one past the end points at the end";
  EXPECT_EQ(f.reader.Sub(3, 10).U16Le(0), 0x5544) << "a sub-reader reads from its own start";
  // Offset 2 of the slice is index 5 of the buffer, a guard byte, so a slice that kept its asked
  // length of 10 would return 0xEE.
  EXPECT_EQ(f.reader.Sub(3, 10).U8(2), 0) << "and ends where the data ends";

  // Filled with 0xAA so that the two zeroes at the end can only come from CopyOut, which returns
  // the bytes it found, 2, and not the 4 asked for.
  std::vector<std::uint8_t> out(4, 0xAA);
  EXPECT_EQ(f.reader.CopyOut(3, out.data(), out.size()), 2u);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0x44, 0x55, 0, 0})) << "the part outside becomes zero";
}

TEST(ByteReaderTest, NoDataReadsAsEmpty) {
  const sys::ByteReader none(nullptr, 10);  // a size without data is no data
  EXPECT_EQ(none.Size(), 0u);
  EXPECT_FALSE(none.Covers(0, 1));
  // A range of no bytes is covered even where there is no data.
  EXPECT_TRUE(none.Covers(0, 0));
  EXPECT_EQ(none.U32Le(0), 0u);
  EXPECT_TRUE(none.Span(0, 4).empty());
}

}  // namespace
