// The air extension's messages: the bytes of each one as the line carries them, the way back,
// and a table of broken bodies that each must be refused with its reason, never read past.
#include "link/extended_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using air::ChannelWidth;
using air::GuardInterval;
using air::PhyClass;
using boardlink::AirCapture;
using boardlink::AirChannel;

// A capture as message type 6 carries it: the 93-byte header (level -40 dBm, intact) and `frame`.
Bytes InnerCapture(const Bytes& frame) {
  Bytes capture(93, 0);
  // The level is a signed byte: 0xD8 is 216, and 216 - 256 = -40.
  capture[1] = 0xD8;
  capture[90] = 1;
  // The frame's length fills the last two header bytes, low byte first; a frame of 6 bytes gives
  // 06 00. The broken captures below spoil this field.
  capture[91] = static_cast<std::uint8_t>(frame.size());
  capture[92] = static_cast<std::uint8_t>(frame.size() >> 8);
  capture.insert(capture.end(), frame.begin(), frame.end());
  return capture;
}

TEST(ExtendedMessagesTest, TheAnnouncementFollowsTheFirmwareTextsZero) {
  const Bytes body = boardlink::AnnouncingFirmwareBody("kq3-radio mac80211_hwsim", 1);
  const std::string text = "kq3-radio mac80211_hwsim";
  Bytes expected(text.begin(), text.end());
  // The version byte comes last, directly after the three letters of the mark.
  expected.insert(expected.end(), {0x00, 'A', 'I', 'R', 0x01});
  EXPECT_EQ(body, expected);
  EXPECT_EQ(boardlink::AnnouncedAirVersion(body), 1);

  struct Case { const char* name; Bytes body; };
  // Each body comes close to an announcement but lacks one part of it. The mark counts only
  // directly behind the text's zero and with a version other than 0, so a board that merely pads
  // its text with zeros is not taken for one with the extension.
  const Case silent[] = {
      {"the original board's text", {'3', '.', '6', '1', 0x00}},
      {"zero padding after the text", {'3', '.', '6', '1', 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"no zero at all", {'A', 'I', 'R', 0x01}},
      {"the mark inside the text", {'A', 'I', 'R', 0x01, 0x00}},
      {"the mark without a version", {'x', 0x00, 'A', 'I', 'R'}},
      {"version 0", {'x', 0x00, 'A', 'I', 'R', 0x00}},
      {"another mark", {'x', 0x00, 'A', 'I', 'X', 0x01}},
      {"empty", {}},
  };
  for (const Case& c : silent) EXPECT_FALSE(boardlink::AnnouncedAirVersion(c.body)) << c.name;
}

TEST(ExtendedMessagesTest, EnableAndEnabledAreOneAndTwoBytes) {
  EXPECT_EQ(boardlink::EncodeAirEnable({1}), (Bytes{0x01}));
  // The first byte is the version, the second the set of bands, one bit for each.
  EXPECT_EQ(boardlink::EncodeAirEnabled({1, 0x03}), (Bytes{0x01, 0x03}));
  EXPECT_EQ(*boardlink::DecodeAirEnable(Bytes{0x01}), (boardlink::AirEnable{1}));
  EXPECT_EQ(*boardlink::DecodeAirEnabled(Bytes{0x01, 0x07}), (boardlink::AirEnabled{1, 0x07}));
  EXPECT_EQ(boardlink::BandBit(air::Band::GHz2_4), 0x01);
  EXPECT_EQ(boardlink::BandBit(air::Band::GHz5), 0x02);
  EXPECT_EQ(boardlink::BandBit(air::Band::GHz6), 0x04);
  // Bands this host does not know are dropped, the known ones kept.
  EXPECT_EQ(boardlink::DecodeAirEnabled(Bytes{0x01, 0xFB})->bands, 0x03);

  EXPECT_EQ(boardlink::DecodeAirEnable(Bytes{}).Reason(), "air enable of 0 bytes, not 1");
  EXPECT_EQ(boardlink::DecodeAirEnable(Bytes{0x00}).Reason(), "air extension version 0");
  EXPECT_EQ(boardlink::DecodeAirEnabled(Bytes{0x01}).Reason(), "air enabled of 1 bytes, not 2");
  // A longer body is refused as well: the length must match exactly, unlike the capture's block,
  // which may grow.
  EXPECT_EQ(boardlink::DecodeAirEnabled(Bytes{0x01, 0x01, 0x00}).Reason(), "air enabled of 3 bytes, not 2");
}

TEST(ExtendedMessagesTest, ChannelsByFrequencyRoundTrip) {
  struct Case { AirChannel channel; Bytes bytes; };
  // Five bytes: the primary's frequency, the width code and the centre's frequency, with the low
  // byte of each frequency first. 2437 is 0x0985 and travels as 85 09. In the last case the
  // primary is 0x17F7 and the centre 0x1801, so their high bytes differ too. For 80+80 MHz only
  // one centre is carried.
  const Case cases[] = {
      {{2437, ChannelWidth::MHz20, 2437}, {0x85, 0x09, 0x00, 0x85, 0x09}},
      {{2412, ChannelWidth::MHz40, 2422}, {0x6C, 0x09, 0x01, 0x76, 0x09}},
      {{5180, ChannelWidth::MHz80, 5210}, {0x3C, 0x14, 0x02, 0x5A, 0x14}},
      {{5745, ChannelWidth::MHz40, 5755}, {0x71, 0x16, 0x01, 0x7B, 0x16}},
      {{5180, ChannelWidth::MHz160, 5250}, {0x3C, 0x14, 0x03, 0x82, 0x14}},
      {{5180, ChannelWidth::MHz80Plus80, 5210}, {0x3C, 0x14, 0x04, 0x5A, 0x14}},
      {{6135, ChannelWidth::MHz80, 6145}, {0xF7, 0x17, 0x02, 0x01, 0x18}},
  };
  for (const Case& c : cases) {
    const auto encoded = boardlink::EncodeAirChannel(c.channel);
    // Stops here on a refusal, since the next line reads the encoded value.
    ASSERT_TRUE(encoded) << c.channel.primaryMhz << ": " << encoded.Reason();
    EXPECT_EQ(*encoded, c.bytes) << c.channel.primaryMhz;
    const auto decoded = boardlink::DecodeAirChannel(c.bytes);
    ASSERT_TRUE(decoded) << decoded.Reason();
    EXPECT_EQ(*decoded, c.channel);
  }
}

TEST(ExtendedMessagesTest, ChannelsNoBandHasAreRefused) {
  struct Case { const char* name; Bytes bytes; std::string reason; };
  // The wrong channels have the right length, so the reason comes from the values. 0x143D is 5181,
  // one off channel 36's 5180. In the last case an 80 MHz channel centred at 5230 spans 5190 to
  // 5270 and so leaves out its primary at 5180.
  const Case cases[] = {
      {"short", {0x3C, 0x14, 0x00, 0x3C}, "air channel of 4 bytes, not 5"},
      {"long", {0x3C, 0x14, 0x00, 0x3C, 0x14, 0x00}, "air channel of 6 bytes, not 5"},
      {"between channels", {0x3D, 0x14, 0x00, 0x3D, 0x14}, "no channel has its centre at 5181 MHz"},
      {"width code", {0x3C, 0x14, 0x05, 0x3C, 0x14}, "channel width code 5"},
      {"centre off the primary at 20 MHz", {0x3C, 0x14, 0x00, 0x40, 0x14},
       "a channel of 20 MHz centred at 5184 MHz does not hold 5180 MHz"},
      {"primary outside the 80 MHz", {0x3C, 0x14, 0x02, 0x6E, 0x14},
       "a channel of 80 MHz centred at 5230 MHz does not hold 5180 MHz"},
  };
  for (const Case& c : cases) {
    const auto decoded = boardlink::DecodeAirChannel(c.bytes);
    EXPECT_FALSE(decoded) << c.name;
    EXPECT_EQ(decoded.Reason(), c.reason) << c.name;
  }
  // The encoder keeps to the same channels as the decoder, so a frequency between channels does
  // not get onto the line.
  EXPECT_FALSE(boardlink::EncodeAirChannel({5181, ChannelWidth::MHz20, 5181}));
}

TEST(ExtendedMessagesTest, CaptureIsItsBlockThenTheOriginalCapture) {
  const Bytes frame = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00};  // PLCP (SIGNAL 0: not 802.11b), frame control
  const Bytes inner = InnerCapture(frame);
  AirCapture capture;
  capture.frequencyMhz = 5180;
  // MCS 9 with 2 streams, and a rate of 8667 in steps of 100 kbit/s, which is 866.7 Mbit/s.
  capture.phy = {PhyClass::Vht, ChannelWidth::MHz80, GuardInterval::Ns400, 9, 2, 8667};
  // The length on the air is a value of its own and need not match the 6 frame bytes carried
  // along.
  capture.airLength = 1536;
  capture.flags = boardlink::AIR_CAPTURE_HEARD_WHILE_HOPPING;
  capture.capture = inner;

  const auto encoded = boardlink::EncodeAirCapture(capture);
  ASSERT_TRUE(encoded) << encoded.Reason();
  const Bytes block(encoded->begin(), encoded->begin() + 16);
  // In order: the block's own length, the frequency, the codes for class, width and guard
  // interval, MCS, streams, a rate of four bytes, the air length and the flags. Numbers go low
  // byte first: 8667 is 0x21DB and 1536 is 0x0600.
  EXPECT_EQ(block, (Bytes{16, 0x3C, 0x14, 3, 2, 1, 9, 2, 0xDB, 0x21, 0x00, 0x00, 0x00, 0x06, 0x01, 0x00}));
  EXPECT_EQ(Bytes(encoded->begin() + 16, encoded->end()), inner);

  const auto decoded = boardlink::DecodeAirCapture(*encoded);
  ASSERT_TRUE(decoded) << decoded.Reason();
  EXPECT_EQ(decoded->frequencyMhz, 5180);
  EXPECT_EQ(decoded->phy, capture.phy);
  EXPECT_EQ(decoded->airLength, 1536);
  EXPECT_EQ(decoded->flags, boardlink::AIR_CAPTURE_HEARD_WHILE_HOPPING);
  EXPECT_EQ(Bytes(decoded->capture.begin(), decoded->capture.end()), inner);
  // The inner capture points into the body, where the original capture's readers can take it.
  EXPECT_EQ(decoded->capture.data(), encoded->data() + 16);
}

TEST(ExtendedMessagesTest, ALongerBlockOfALaterBoardIsSkipped) {
  const Bytes inner = InnerCapture({0x6E, 0x00, 0x10, 0x00, 0x08, 0x00});
  // The first byte says 20, four more than the 16 this host knows; AA to DD are the extra ones.
  // The inner capture must be looked for at the stated length, not at a fixed 16, or it would
  // start with those four bytes.
  Bytes body = {20, 0x85, 0x09, 0, 0, 0, 0, 1, 110, 0, 0, 0, 2, 0, 0x80, 0x00, 0xAA, 0xBB, 0xCC, 0xDD};
  body.insert(body.end(), inner.begin(), inner.end());
  const auto decoded = boardlink::DecodeAirCapture(body);
  ASSERT_TRUE(decoded) << decoded.Reason();
  EXPECT_EQ(decoded->frequencyMhz, 2437);
  EXPECT_EQ(decoded->phy, (air::Phy{PhyClass::Dsss, ChannelWidth::MHz20, GuardInterval::Ns800, 0, 1, 110}));
  EXPECT_EQ(decoded->flags, 0);  // a flag this host does not know is dropped
  EXPECT_EQ(decoded->capture.size(), inner.size());
}

TEST(ExtendedMessagesTest, BrokenCapturesAreRefusedWithTheirReason) {
  const Bytes inner = InnerCapture({0x00, 0x00, 0x10, 0x00, 0x80, 0x00});
  // A good OFDM capture at 6 Mbit/s, from which the broken bodies below are made.
  const Bytes good = *boardlink::EncodeAirCapture(
      {5180, {PhyClass::Ofdm, ChannelWidth::MHz20, GuardInterval::Ns800, 0, 1, 60}, 30, 0, inner});
  // Works on a copy, so each case has only its own damage and the good body stays whole for the
  // next.
  auto with = [&](std::size_t offset, std::uint8_t value) {
    Bytes b = good;
    b[offset] = value;
    return b;
  };
  struct Case { const char* name; Bytes body; std::string reason; };
  // Offsets below 16 lie in the block, and 16 + 92 is the high byte of the frame length: 0xFF
  // there makes 0xFF06, or 65286. Clearing byte 2 leaves 0x003C, or 60 MHz. Class codes 2, 3 and 4
  // are HT, VHT and HE, each with its own limits on MCS and streams. The frame length must equal
  // the bytes that remain, so one too few and one too many are both refused.
  const Case cases[] = {
      {"empty", {}, "air capture without a block"},
      {"block too short", with(0, 15), "air capture block of 15 bytes, not at least 16"},
      {"block past the end", Bytes(good.begin(), good.begin() + 10), "air capture of 10 bytes, its block alone 16"},
      {"no band", with(2, 0x00), "60 MHz is in no band"},
      {"class code", with(3, 5), "PHY class code 5"},
      {"width code", with(4, 9), "channel width code 9"},
      {"guard code", with(5, 4), "guard interval code 4"},
      {"OFDM with an MCS", with(6, 3), "a DSSS or OFDM frame with an MCS or streams"},
      {"VHT MCS 10", [&] { Bytes b = with(3, 3); b[6] = 10; return b; }(), "VHT MCS or streams out of range"},
      {"HE with no stream", [&] { Bytes b = with(3, 4); b[7] = 0; return b; }(), "HE MCS or streams out of range"},
      {"HT with 5 streams", [&] { Bytes b = with(3, 2); b[7] = 5; return b; }(), "HT MCS or streams out of range"},
      {"header cut", Bytes(good.begin(), good.begin() + 16 + 92), "capture header of 92 bytes, not 93"},
      {"frame cut", Bytes(good.begin(), good.end() - 1), "frame length 6 with 5 frame bytes"},
      {"bytes after the frame", [&] { Bytes b = good; b.push_back(0); return b; }(), "frame length 6 with 7 frame bytes"},
      {"frame length past the end", with(16 + 92, 0xFF), "frame length 65286 with 6 frame bytes"},
  };
  for (const Case& c : cases) {
    const auto decoded = boardlink::DecodeAirCapture(c.body);
    EXPECT_FALSE(decoded) << c.name;
    // The whole text is compared, so a body refused by another check than the one meant fails
    // here.
    EXPECT_EQ(decoded.Reason(), c.reason) << c.name;
  }
  // The encoder refuses what the decoder would.
  EXPECT_FALSE(boardlink::EncodeAirCapture({100, {}, 0, 0, inner}));
  EXPECT_FALSE(boardlink::EncodeAirCapture({5180, {}, 0, 0, std::span(inner).first(92)}));
  // HE allows MCS 0 to 11, so 12 is the first value out of range.
  EXPECT_FALSE(boardlink::EncodeAirCapture(
      {5180, {PhyClass::He, ChannelWidth::MHz20, GuardInterval::Ns800, 12, 1, 0}, 0, 0, inner}));
}

}  // namespace
