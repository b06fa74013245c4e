// Payload layouts of the board's messages, field by field, at the offsets the analyzer reads.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "air/board_mode.h"
#include "boardkit/dot11/plcp.h"
#include "boardkit/messages/capture_message.h"
#include "boardkit/messages/channel_messages.h"
#include "boardkit/messages/gps_record_message.h"
#include "boardkit/messages/identity_messages.h"
#include "boardkit/messages/rate_counter_message.h"
#include "boardkit/messages/sweep_messages.h"

namespace boardkit {
namespace {

// Known values go into the message builders, and the resulting payloads are checked for type, size
// and the bytes at fixed offsets. Le16, Le32 and Be32 read the fields back without using the
// builders' own code: little-endian for captures, sweeps and counters, big-endian for the GPS
// record. Most expectations are literal numbers, so a change to a layout constant or a conversion
// shows up here. The tests share no state and can run in any order; one of them also needs a
// recorded GPS file from the test data.
std::uint16_t Le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
// The upper half is made unsigned before the shift, which could otherwise run into the sign bit of
// an int. Bytes 04 03 02 01 give 0x0304 | 0x0102 << 16 = 0x01020304.
std::uint32_t Le32(const Bytes& b, std::size_t at) { return Le16(b, at) | static_cast<std::uint32_t>(Le16(b, at + 2)) << 16; }
// The top byte is shifted as unsigned and the whole is then read as two's complement, so F0 1F 0F
// 00 becomes -266400000.
std::int32_t Be32(const Bytes& b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

TEST(CaptureMessage, HeaderFieldsSitWhereTheAnalyzerReadsThem) {
  CaptureHeader h;
  h.channel = 11;
  h.rssiDbm = -87;
  // Values from 1000 up differ from one another and fill both bytes, so a shifted or byte-swapped
  // field is noticed.
  for (std::size_t i = 0; i < h.profile.size(); ++i) h.profile[i] = static_cast<std::uint16_t>(1000 + i);
  h.frameValid = false;
  const Bytes frame = {0x6E, 0x04, 0x10, 0x00, 0x08, 0x41};
  const Bytes p = BuildCapturePayload(h, frame);

  ASSERT_EQ(p.size(), CAPTURE_HEADER_BYTES + frame.size());
  EXPECT_EQ(p[0], 11);
  EXPECT_EQ(static_cast<std::int8_t>(p[CAPTURE_RSSI_OFFSET]), -87);
  for (std::size_t i = 0; i < h.profile.size(); ++i) EXPECT_EQ(Le16(p, CAPTURE_PROFILE_OFFSET + 2 * i), 1000 + i) << i;
  EXPECT_EQ(p[CAPTURE_VALID_OFFSET], 0);
  // The length counts the frame alone, here 6, without the capture header.
  EXPECT_EQ(Le16(p, CAPTURE_LENGTH_OFFSET), frame.size());
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), p.begin() + CAPTURE_HEADER_BYTES));
  h.frameValid = true;
  // Validity is zero or not zero; the exact value for a valid frame is left open.
  EXPECT_NE(BuildCapturePayload(h, frame)[CAPTURE_VALID_OFFSET], 0);
}

TEST(CaptureMessage, OverlongFrameIsCutAndTheLengthSaysSo) {
  // Both the length field and the payload must shrink. A length that kept the 100 extra bytes
  // would send the reader past the end.
  const Bytes p = BuildCapturePayload(CaptureHeader{}, Bytes(CAPTURE_MAX_FRAME_BYTES + 100, 0xAB));
  EXPECT_EQ(Le16(p, CAPTURE_LENGTH_OFFSET), CAPTURE_MAX_FRAME_BYTES);
  EXPECT_EQ(p.size(), CAPTURE_HEADER_BYTES + CAPTURE_MAX_FRAME_BYTES);
}

TEST(CaptureMessage, LevelsBeyondASignedByteAreHeld) {
  EXPECT_EQ(ClampRssi(-108.4), -108);
  // A plain cast to a signed byte would wrap -300 to -44 and 500 to -12, turning extreme levels
  // into believable ones.
  EXPECT_EQ(ClampRssi(-300), -128);
  EXPECT_EQ(ClampRssi(20), 20);
  EXPECT_EQ(ClampRssi(500), 127);
}

TEST(SweepMessages, BandSweepIs273SamplesIn256thsOfADbm) {
  BandSweep s{};
  // A ramp from -100.0 to -72.8 dBm gives neighbouring samples different values, so a misplaced
  // one is caught.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = -100.0 + static_cast<double>(i) / 10.0;
  const BoardMessage m = BuildBandSweepMessage(s);
  EXPECT_EQ(m.type, 14);
  ASSERT_EQ(m.payload.size(), 546u);
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(static_cast<std::int16_t>(Le16(m.payload, 2 * i)), ToSweepUnits(s[i])) << i;
  }
  // -48.22 * 256 = -12344.32, which becomes -12344. The loop above uses ToSweepUnits on both
  // sides, so these literals are what pin the conversion. At -200 the product is -51200, beyond 16
  // bits, and is held at the limit.
  EXPECT_EQ(ToSweepUnits(-48.22), -12344);  // the analyzer shows it as -48 dBm
  EXPECT_EQ(ToSweepUnits(-200), -32768);
  EXPECT_EQ(ToSweepUnits(200), 32767);
}

TEST(SweepMessages, ChannelSweepCarriesItsChannelThenSpareThen64Samples) {
  ChannelSweep s{};
  s.fill(-71.5);
  const BoardMessage m = BuildChannelSweepMessage(14, s);
  EXPECT_EQ(m.type, 5);
  // Two bytes of channel and spare, then 64 samples of two bytes: 2 + 128 = 130. Each sample is
  // -71.5 * 256 = -18304.
  ASSERT_EQ(m.payload.size(), 130u);
  EXPECT_EQ(m.payload[0], 14);
  for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(static_cast<std::int16_t>(Le16(m.payload, 2 + 2 * i)), -18304) << i;
}

TEST(SweepMessages, SampleFrequenciesFollowTheScreensScales) {
  EXPECT_DOUBLE_EQ(BandSampleMhz(0), 2401.0);
  // The 94 MHz are divided by 273, the number of samples, so the last sample lies one step short
  // of 2495, at about 2494.66 MHz.
  EXPECT_NEAR(BandSampleMhz(272), 2401.0 + 272.0 * 94.0 / 273.0, 1e-9);
  // The sweep starts 11 MHz below the channel's centre and reaches the centre at sample 32.
  EXPECT_DOUBLE_EQ(ChannelSampleMhz(2437.0, 0), 2426.0);
  EXPECT_DOUBLE_EQ(ChannelSampleMhz(2437.0, 32), 2437.0);
}

TEST(RateCounterMessage, FourLittleEndianCounters) {
  // 0x01020304 reveals a wrong byte order, and 0xFFFFFFFF shows that the full unsigned range
  // survives.
  const BoardMessage m = BuildRateCounterMessage({1, 0x01020304, 125000, 0xFFFFFFFF});
  EXPECT_EQ(m.type, 19);
  ASSERT_EQ(m.payload.size(), 16u);
  EXPECT_EQ(Le32(m.payload, 0), 1u);
  EXPECT_EQ(Le32(m.payload, 4), 0x01020304u);
  EXPECT_EQ(Le32(m.payload, 8), 125000u);
  EXPECT_EQ(Le32(m.payload, 12), 0xFFFFFFFFu);
  // The low battery message has the counters' size under another type.
  const BoardMessage low = BuildLowBatteryMessage({1, 2, 3, 4});
  EXPECT_EQ(low.type, 13);
  EXPECT_EQ(low.payload.size(), 16u);
}

TEST(IdentityMessages, TextsAreZeroTerminatedAndCutTo31) {
  const BoardMessage fw = BuildFirmwareVersionMessage("3.61");
  EXPECT_EQ(fw.type, 1);
  EXPECT_EQ(fw.payload, (Bytes{'3', '.', '6', '1', 0}));
  const BoardMessage sn = BuildSerialNumberMessage(std::string(40, 'S'));
  EXPECT_EQ(sn.type, 2);
  // 31 characters are kept of the 40, and the terminating zero makes 32.
  ASSERT_EQ(sn.payload.size(), 32u);
  EXPECT_EQ(sn.payload.back(), 0);
}

TEST(ChannelMessages, ReportAndRequest) {
  EXPECT_EQ(BuildChannelReport(6, false).type, 4);
  // The flag changes the message type, while the payload stays the channel number.
  EXPECT_EQ(BuildChannelReport(6, true).type, 11);
  EXPECT_EQ(BuildChannelReport(6, true).payload, Bytes{6});
  EXPECT_EQ(BuildCommandRequest(air::MODE_CHANNEL_SPECTRUM).type, 3);
}

TEST(Plcp, SignalByRateAndLengthInMicroseconds) {
  // The signal byte is the rate in units of 100 kbit/s: 10, 20, 55 and 110.
  EXPECT_EQ(PlcpSignal(Dot11bRate::Mbps1), 0x0A);
  EXPECT_EQ(PlcpSignal(Dot11bRate::Mbps2), 0x14);
  EXPECT_EQ(PlcpSignal(Dot11bRate::Mbps5_5), 0x37);
  EXPECT_EQ(PlcpSignal(Dot11bRate::Mbps11), 0x6E);
  EXPECT_EQ(PlcpSignalFor100kbps(60), 60);    // 6 Mbit/s OFDM from a replay: "other"
  EXPECT_EQ(PlcpSignalFor100kbps(540), 255);  // beyond a byte
  // 100 MPDU bytes + 4 FCS = 832 bits: 832 us at 1 Mbit/s; at 11 Mbit/s 75.6 -> 76 us, and
  // 76 * 11 - 832 = 4 < 8, so no length extension.
  const Bytes at1 = WithPlcpHeader(0x0A, Bytes(100));
  EXPECT_EQ(at1[0], 0x0A);
  EXPECT_EQ(Le16(at1, 2), 832);
  const Bytes at11 = WithPlcpHeader(0x6E, Bytes(100));
  EXPECT_EQ(Le16(at11, 2), 76);
  EXPECT_EQ(at11[1] & 0x80, 0);
  // 113 + 4 bytes = 936 bits: 85.1 -> 86 us, and 86 * 11 - 936 = 10 >= 8: the extension bit is set.
  EXPECT_NE(WithPlcpHeader(0x6E, Bytes(113))[1] & 0x80, 0);
  // The 4 FCS bytes count towards the length in microseconds but are not appended to the frame.
  EXPECT_EQ(at1.size(), PLCP_HEADER_BYTES + 100);
}

// The record the GPS receiver sends, rebuilt from the values of a real one: every field the
// analyzer reads must land on the same bytes.
TEST(GpsRecordMessage, MatchesARealReceiversRecordWhereTheAnalyzerReads) {
  std::ifstream in(KQ3_TESTDATA_DIR "/gps/oncore-m12_Ha_records152.bin", std::ios::binary);
  const Bytes real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing file reads as no bytes and stops the test here, before anything is indexed.
  ASSERT_GE(real.size(), GPS_RECORD_BYTES);

  GpsFix fix;
  fix.year = 2026, fix.month = 1, fix.day = 21, fix.hour = 7, fix.minute = 33, fix.second = 29;
  // The receiver's raw integer is turned into degrees, about 52.91, and the builder has to scale
  // and round it back to the very same integer.
  fix.latitudeDeg = 190477129 / MILLIARCSECONDS_PER_DEGREE;
  fix.longitudeDeg = 24720144 / MILLIARCSECONDS_PER_DEGREE;
  fix.heightM = 55.91;
  fix.fixCode = GpsFixCode::PositionHold;
  fix.visibleSatellites = 7;
  fix.trackedSatellites = 7;
  const Bytes mine = BuildGpsRecord(fix);
  ASSERT_EQ(mine.size(), GPS_RECORD_BYTES);

  // Bytes and fields that are not listed, such as 11 to 14 or the four at 27, are not compared.
  for (std::size_t at : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 55, 56}) EXPECT_EQ(mine[at], real[at]) << "byte " << at;
  for (std::size_t at : {15, 19, 23, 31, 35, 39}) EXPECT_EQ(Be32(mine, at), Be32(real, at)) << "field at " << at;
  // The top three bits hold the fix code; the lower bits of this byte are not compared.
  EXPECT_EQ(mine[GPS_STATUS_OFFSET] >> 5, real[GPS_STATUS_OFFSET] >> 5);
  EXPECT_EQ(mine[GPS_STATUS_OFFSET + 1] & 0x06, real[GPS_STATUS_OFFSET + 1] & 0x06);  // antenna OK
  std::uint8_t x = 0;
  // The checksum is the XOR of the bytes from 2 up to the checksum itself. It is recomputed from
  // the built record, because bytes that are not compared may differ from the real one.
  for (std::size_t i = 2; i < GPS_CHECKSUM_OFFSET; ++i) x ^= mine[i];
  EXPECT_EQ(mine[GPS_CHECKSUM_OFFSET], x);
}

TEST(GpsRecordMessage, SouthAndWestAreNegativeMilliarcseconds) {
  GpsFix fix;
  fix.latitudeDeg = 40.5;
  fix.longitudeDeg = -74.0;
  fix.fixCode = GpsFixCode::Fix2d;
  const Bytes r = BuildGpsRecord(fix);
  // 40.5 degrees * 3600000 = 145800000, and -74 degrees gives -266400000, stored as a signed
  // big-endian number.
  EXPECT_EQ(Be32(r, GPS_LATITUDE_OFFSET), 145800000);
  EXPECT_EQ(Be32(r, GPS_LONGITUDE_OFFSET), -266400000);
  EXPECT_EQ(r[GPS_STATUS_OFFSET] >> 5, 6);
  EXPECT_EQ(BuildGpsRecordMessage(fix).type, 7);
}

}  // namespace
}  // namespace boardkit
