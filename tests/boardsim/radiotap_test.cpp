// The radiotap reader on hand-made headers: field alignment, extended present words, TX frames,
// and headers that lie about their length.
#include <gtest/gtest.h>

#include "boardkit/dot11/radiotap.h"
#include "boardkit/wire/byte_writer.h"

namespace boardkit {
namespace {

TEST(Radiotap, ReadsFlagsRateChannelAndSignalAfterAnAlignedTsft) {
  // present: TSFT, flags, rate, channel, antenna signal. TSFT at 8 (8-aligned), then 1+1 bytes,
  // channel at 18 (2-aligned), signal at 22.
  Bytes h = {0, 0, 23, 0, 0x2F, 0, 0, 0};
  ByteWriter w(h);
  w.U64Le(123456789);
  w.U8(RADIOTAP_FLAG_FCS_AT_END);
  w.U8(22);  // 11 Mbit/s
  w.U16Le(2437);
  w.U16Le(0x00A0);
  w.I8(-71);
  const auto info = ParseRadiotap(h.data(), h.size());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->headerLength, 23u);
  EXPECT_EQ(info->flags, RADIOTAP_FLAG_FCS_AT_END);
  EXPECT_EQ(info->rate500kbps, 22);
  EXPECT_EQ(info->frequencyMhz, 2437);
  EXPECT_EQ(info->antennaSignalDbm, -71);
  EXPECT_FALSE(info->transmitted);
}

TEST(Radiotap, ExtendedPresentWordsKeepTheFirstSignal) {
  // Three present words, each going on in the radiotap namespace; the first has flags and the
  // antenna signal, the later ones one more signal each (per antenna).
  Bytes h = {0, 0, 0, 0};
  ByteWriter w(h);
  w.U32Le(0xA0000022);  // flags, antenna signal, radiotap namespace next, extended
  w.U32Le(0xA0000020);  // antenna signal, radiotap namespace next, extended
  w.U32Le(0x00000020);  // antenna signal
  w.U8(0);
  w.I8(-60);
  w.I8(-65);
  w.I8(-70);
  h[2] = static_cast<std::uint8_t>(h.size());
  const auto info = ParseRadiotap(h.data(), h.size());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->antennaSignalDbm, -60);
}

TEST(Radiotap, TxFlagsMarkAFrameTheCapturerSent) {
  Bytes h = {0, 0, 0, 0};
  ByteWriter w(h);
  w.U32Le(0x00008004);  // rate, TX flags
  w.U8(2);
  w.U8(0);
  w.U16Le(0);
  h[2] = static_cast<std::uint8_t>(h.size());
  const auto info = ParseRadiotap(h.data(), h.size());
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->transmitted);
  EXPECT_FALSE(info->antennaSignalDbm);
}

TEST(Radiotap, BrokenHeadersAreRefusedOrCutShort) {
  const Bytes tooLong = {0, 0, 40, 0, 0x22, 0, 0, 0, 0, 0};
  EXPECT_FALSE(ParseRadiotap(tooLong.data(), tooLong.size()));
  const Bytes badVersion = {1, 0, 8, 0, 0, 0, 0, 0};
  EXPECT_FALSE(ParseRadiotap(badVersion.data(), badVersion.size()));
  const Bytes endlessWords = {0, 0, 12, 0, 0, 0, 0, 0x80, 0, 0, 0, 0x80};
  EXPECT_FALSE(ParseRadiotap(endlessWords.data(), endlessWords.size()));
  // A field that would run past the header's end is left out, and reading stops there.
  const Bytes shortField = {0, 0, 9, 0, 0x08, 0, 0, 0, 0x99};  // channel needs 4 bytes at 8
  const auto info = ParseRadiotap(shortField.data(), shortField.size());
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->frequencyMhz);
  EXPECT_FALSE(ParseRadiotap(shortField.data(), 3));
}

}  // namespace
}  // namespace boardkit
