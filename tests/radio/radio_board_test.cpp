// The radio board on its own: the handshake, what each mode passes on, tuning and its failure,
// the utilization counters of a real capture against tshark's byte counts, and the line budget.
#include <gtest/gtest.h>

#include <map>

#include "boardkit/dot11/captured_packet.h"
#include "boardkit/messages/capture_message.h"
#include "radio/analyzer_expectation.h"
#include "radio/board/radio_board.h"

namespace radio {
namespace {

using boardkit::BoardMessage;
using boardkit::HostMessage;

constexpr std::uint8_t kSetMode = 3, kSetChannel = 4;

// Every request of a radio that can be tuned, with the channels it allows and those it refuses
// when asked.
class RecordingTuner : public ChannelTuner {
 public:
  explicit RecordingTuner(bool refuses = false) : refuses_(refuses) { allowed.set().reset(0); }
  sys::Result<ChannelSet> AllowedChannels() override { return allowed; }
  sys::Status SetChannel(int channel) override {
    requests.push_back(channel);
    if (refuses_ || refusedWhenAsked[static_cast<std::size_t>(channel)])
      return sys::Failure("cannot set test0 to channel " + std::to_string(channel) + ": Operation not supported");
    return {};
  }
  bool Present() const override { return present; }
  const std::string& Name() const override { return name_; }

  std::vector<int> requests;
  ChannelSet allowed;           // what the driver says at start
  ChannelSet refusedWhenAsked;  // what it refuses all the same
  bool present = true;

 private:
  bool refuses_;
  std::string name_ = "test0";
};

// A beacon-sized frame on a channel, as a capture would give it.
struct Heard {
  std::vector<std::uint8_t> mpdu = std::vector<std::uint8_t>(60, 0);
  boardkit::CapturedPacket packet;
  Heard(int channel, unsigned mhz, std::uint8_t signal = 0x0A) {
    mpdu[0] = 0x80;  // a beacon
    packet.frequencyMhz = static_cast<std::uint16_t>(mhz);
    packet.channel = channel >= 1 && channel <= 14 ? std::optional<int>(channel) : std::nullopt;
    packet.levelDbm = -50;
    packet.plcpSignal = signal;
    packet.mpdu = mpdu.data();
    packet.mpduSize = mpdu.size();
  }
};

struct Board {
  explicit Board(ChannelTuner* tuner = nullptr, bool unpaced = true)
      : board({"kq3-radio test", "0011AABBCCDD", unpaced}, tuner, [this](const std::string& w) { warnings.push_back(w); }) {}
  void Host(std::uint8_t type, std::vector<std::uint8_t> data, boardkit::SimMillis now) {
    board.OnHostMessage(HostMessage{type, data}, now);
  }
  std::vector<BoardMessage> Advance(boardkit::SimMillis now) {
    std::vector<BoardMessage> out;
    board.Advance(now, out);
    return out;
  }
  // Message types from `from` to `to` in steps of 10 ms.
  std::vector<std::pair<int, int>> Run(boardkit::SimMillis from, boardkit::SimMillis to) {
    std::vector<std::pair<int, int>> typed;  // type, first payload byte
    for (boardkit::SimMillis t = from; t <= to; t += 10) {
      for (const BoardMessage& m : Advance(t)) typed.emplace_back(m.type, m.payload.empty() ? -1 : m.payload[0]);
    }
    return typed;
  }
  std::vector<std::string> warnings;
  RadioBoard board;
};

TEST(RadioBoardHandshake, AnswersWithItsOwnTexts) {
  Board b;
  b.Host(1, {}, 0);
  b.Host(2, {}, 0);
  const std::vector<BoardMessage> out = b.Advance(0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].type, 1);
  EXPECT_EQ(std::string(out[0].payload.begin(), out[0].payload.end() - 1), "kq3-radio test");
  EXPECT_EQ(out[1].type, 2);
  EXPECT_EQ(std::string(out[1].payload.begin(), out[1].payload.end() - 1), "0011AABBCCDD");
}

struct ModeCase {
  const char* name;
  std::uint8_t mode;
  std::vector<std::pair<int, int>> sentForAFrameOnChannel6;  // type, first payload byte
};

class RadioBoardModes : public ::testing::TestWithParam<ModeCase> {};

// A radio that cannot be tuned passes a frame on with a report of the channel it arrived on,
// in the modes that pass captures on, and nothing in the others.
TEST_P(RadioBoardModes, PassFramesOnAsTheBoardDoes) {
  Board b;
  b.Host(kSetMode, {GetParam().mode}, 0);
  b.Advance(0);
  Heard frame(6, 2437);
  b.board.OnPacket(frame.packet, 5);
  std::vector<std::pair<int, int>> typed;
  for (const BoardMessage& m : b.Advance(5)) typed.emplace_back(m.type, m.payload[0]);
  EXPECT_EQ(typed, GetParam().sentForAFrameOnChannel6);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RadioBoardModes,
    ::testing::Values(ModeCase{"Idle", 0, {}}, ModeCase{"OneChannel", 1, {{4, 6}, {6, 6}}},
                      ModeCase{"ChannelSpectrum", 2, {}}, ModeCase{"ScanAll", 4, {{11, 6}, {18, 6}}},
                      ModeCase{"BandSpectrum", 6, {}}, ModeCase{"Usage", 8, {{11, 6}, {18, 6}}},
                      ModeCase{"Utilization", 9, {}}),
    [](const ::testing::TestParamInfo<ModeCase>& c) { return std::string(c.param.name); });

TEST(RadioBoardModes, FivegigahertzFramesAreNeverSent) {
  Board b;
  b.Host(kSetMode, {4}, 0);
  b.Advance(0);
  Heard frame(0, 5180);
  b.board.OnPacket(frame.packet, 5);
  EXPECT_TRUE(b.Advance(5).empty());
  EXPECT_EQ(b.board.Counts().outOfBand, 1u);
}

TEST(RadioBoardTuning, ScanHopsThroughTheChannelsAtTheBoardsDwell) {
  RecordingTuner tuner;
  Board b(&tuner);
  b.Host(kSetMode, {4}, 0);
  const auto typed = b.Run(0, 14 * 300 - 10);
  std::vector<int> reports;
  for (auto [type, channel] : typed) {
    if (type == 11) reports.push_back(channel);
  }
  const std::vector<int> band = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  EXPECT_EQ(reports, band);
  EXPECT_EQ(tuner.requests, band);
}

TEST(RadioBoardTuning, OneChannelTunesAndPassesOnlyThatChannel) {
  RecordingTuner tuner;
  Board b(&tuner);
  b.Host(kSetMode, {1}, 0);
  b.Host(kSetChannel, {11}, 0);
  b.Advance(0);
  EXPECT_EQ(tuner.requests, (std::vector<int>{1, 11}));
  Heard on11(11, 2462), on6(6, 2437);
  b.board.OnPacket(on6.packet, 5);
  b.board.OnPacket(on11.packet, 5);
  const std::vector<BoardMessage> out = b.Advance(5);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, 6);
  EXPECT_EQ(b.board.Counts().otherChannel, 1u);
}

TEST(RadioBoardTuning, ARefusalIsSaidOnceAndTheFramesNameTheirChannel) {
  RecordingTuner tuner(true);
  Board b(&tuner);
  b.Host(kSetMode, {4}, 0);
  b.Run(0, 2000);
  EXPECT_EQ(tuner.requests, (std::vector<int>{1}));
  ASSERT_EQ(b.warnings.size(), 1u);
  EXPECT_EQ(b.warnings[0], "cannot set test0 to channel 1: Operation not supported; capturing on the channel it is on");
  Heard on9(9, 2452);
  b.board.OnPacket(on9.packet, 2005);
  std::vector<std::pair<int, int>> typed;
  for (const BoardMessage& m : b.Advance(2005)) typed.emplace_back(m.type, m.payload[0]);
  EXPECT_EQ(typed, (std::vector<std::pair<int, int>>{{11, 9}, {18, 9}}));
}

ChannelSet Channels(std::initializer_list<int> channels) {
  ChannelSet set;
  for (const int c : channels) set.set(static_cast<std::size_t>(c));
  return set;
}

std::vector<int> Repeat(const std::vector<int>& round, int times) {
  std::vector<int> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), round.begin(), round.end());
  return all;
}

// A regulatory domain without 12 to 14 (the US): three whole scans ask for 1 to 11 only, report
// only those, and the refusal is said once, before the first hop.
TEST(RadioBoardTuning, ChannelsTheRadioDoesNotAllowAreLeftOutOfEveryScan) {
  RecordingTuner tuner;
  tuner.allowed = Channels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  Board b(&tuner);
  b.Host(kSetMode, {4}, 0);
  std::vector<int> reports;
  for (auto [type, channel] : b.Run(0, 3 * 11 * 300 - 10)) {
    if (type == 11) reports.push_back(channel);
  }
  const std::vector<int> allowed = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(tuner.requests, Repeat(allowed, 3));
  EXPECT_EQ(reports, Repeat(allowed, 3));
  EXPECT_EQ(b.warnings, (std::vector<std::string>{
                            "test0: channels 12, 13, 14 are not allowed (by the adapter or the regulatory domain); "
                            "hopping through 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11"}));
}

// A channel the driver takes back while the scan runs is left out from then on; the rest goes on.
TEST(RadioBoardTuning, AChannelRefusedLaterIsSkippedNotTheTuner) {
  RecordingTuner tuner;
  tuner.refusedWhenAsked = Channels({7});
  Board b(&tuner);
  b.Host(kSetMode, {4}, 0);
  b.Run(0, 2 * 14 * 300);
  const std::vector<int> round = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14};
  std::vector<int> want = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  for (int i = 0; i < 2; ++i) want.insert(want.end(), round.begin(), round.end());
  want.resize(tuner.requests.size());
  EXPECT_EQ(tuner.requests, want);
  EXPECT_GE(tuner.requests.size(), 27u);
  EXPECT_EQ(b.warnings, (std::vector<std::string>{"cannot set test0 to channel 7: Operation not supported; "
                                                  "channel 7 is left out from now on"}));
}

// The analyzer asks for a channel the radio may not use: said, and the report names where it is.
TEST(RadioBoardTuning, AChannelNotAllowedIsAnsweredWithTheChannelTheRadioIsOn) {
  RecordingTuner tuner;
  tuner.allowed = Channels({1, 6, 11});
  Board b(&tuner);
  b.Host(kSetMode, {1}, 0);
  b.Host(kSetChannel, {6}, 0);
  b.Advance(0);
  b.Host(kSetChannel, {13}, 100);
  const std::vector<BoardMessage> out = b.Advance(100);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, 4);  // the channel report while dwelling
  EXPECT_EQ(out[0].payload[0], 6);
  EXPECT_EQ(tuner.requests, (std::vector<int>{1, 6}));
  ASSERT_FALSE(b.warnings.empty());
  EXPECT_EQ(b.warnings.back(), "test0: channel 13 is not allowed; the radio stays on channel 6");
}

// While the interface is gone nothing is tuned and no refusal is held against a channel; once it
// is back, it is tuned again to the channel the analyzer chose.
TEST(RadioBoardTuning, ARadioThatComesBackIsTunedAgain) {
  RecordingTuner tuner;
  Board b(&tuner);
  b.Host(kSetMode, {1}, 0);
  b.Host(kSetChannel, {11}, 0);
  b.Advance(0);
  b.board.RadioGone();
  tuner.present = false;
  b.Host(kSetChannel, {6}, 100);  // asked while gone: nothing to set
  b.Advance(100);
  tuner.present = true;
  b.board.RadioBack();
  b.Advance(200);
  EXPECT_EQ(tuner.requests, (std::vector<int>{1, 11, 6}));
  EXPECT_TRUE(b.warnings.empty());
}

// A frame of a plain 802.11 capture (no radiotap): no frequency, no level. A beacon carries the
// elements given, after its fixed fields.
struct PlainFrame {
  std::vector<std::uint8_t> mpdu;
  boardkit::CapturedPacket packet;
  explicit PlainFrame(std::vector<std::uint8_t> elements, std::uint8_t frameControl = 0x80) {
    mpdu.assign(36, 0);
    mpdu[0] = frameControl;
    mpdu.insert(mpdu.end(), elements.begin(), elements.end());
    packet.plcpSignal = 0x0A;
    packet.mpdu = mpdu.data();
    packet.mpduSize = mpdu.size();
  }
};

// Without radiotap a beacon's own DS Parameter Set or HT Operation places it, and the frames after
// it go where it went: a 5 GHz network is out of the band, never on channel 1.
TEST(RadioBoardPlainFrames, ArePlacedByTheChannelTheirNetworkAnnounces) {
  Board b;
  b.Host(kSetMode, {4}, 0);
  b.Advance(0);
  const std::uint8_t DS = 3, HT_OPERATION = 61;
  auto htOperation = [&](std::uint8_t primary) {
    std::vector<std::uint8_t> element(24, 0);
    element[0] = HT_OPERATION, element[1] = 22, element[2] = primary;
    return element;
  };
  PlainFrame onSix({DS, 1, 6}), on36(htOperation(36)), on11(htOperation(11)), data({}, 0x08);
  std::vector<std::pair<int, int>> typed;
  auto hear = [&](const PlainFrame& f, boardkit::SimMillis now) {
    b.board.OnPacket(f.packet, now);
    for (const BoardMessage& m : b.Advance(now)) {
      if (m.type == 11 || m.type == 18) typed.emplace_back(m.type, m.payload[0]);
    }
  };
  hear(onSix, 10);
  hear(data, 20);
  hear(on36, 30);
  hear(data, 40);
  hear(on11, 50);
  hear(data, 60);
  EXPECT_EQ(typed, (std::vector<std::pair<int, int>>{{11, 6}, {18, 6}, {18, 6}, {11, 11}, {18, 11}, {18, 11}}));
  EXPECT_EQ(b.board.Counts().outOfBand, 2u);
}

// A 38400-baud line carries a few dozen beacons a second; the rest is dropped and counted.
TEST(RadioBoardLine, WhatDoesNotFitIsDroppedAndCountedUnlessUnpaced) {
  for (const bool unpaced : {false, true}) {
    Board b(nullptr, unpaced);
    b.Host(kSetMode, {4}, 0);
    b.Advance(0);
    Heard frame(6, 2437);
    for (int i = 0; i < 1000; ++i) b.board.OnPacket(frame.packet, 1000);
    const RadioCounts& c = b.board.Counts();
    EXPECT_EQ(c.sent + c.lineFull, 1000u);
    if (unpaced) {
      EXPECT_EQ(c.sent, 1000u);
    } else {
      // One second of line credit, at most 1500 bytes banked: about ten 157-byte captures.
      EXPECT_GT(c.sent, 0u);
      EXPECT_LT(c.sent, 15u);
    }
  }
}

// The utilization mode hops every 200 ms and sends, for each channel, ten times the bytes heard
// at each rate per 100 ms. A capture file is heard all at once on every channel, so each channel's
// counters cover the time since the mode began.
class RadioBoardUtilization : public ::testing::TestWithParam<const char*> {};

TEST_P(RadioBoardUtilization, CountersAreTsharksByteCountsPerRateAndChannel) {
  const radiotest::PcapFile pcap = radiotest::ReadPcapFile(radiotest::PcapPath(GetParam()));
  std::map<int, std::array<std::uint64_t, 4>> tenBytes;  // channel -> rate row
  int channel = 1;
  for (const radiotest::TsharkRow& row : radiotest::ReadTsharkFields(radiotest::FieldsPath(GetParam()))) {
    if (!row.at("wlan_radio.channel").empty()) channel = std::stoi(row.at("wlan_radio.channel"));
    const unsigned long present = std::stoul(row.at("radiotap.present.word"), nullptr, 16);
    const int rate = radiotest::RateIndexOfMbps(row.at("radiotap.datarate"));
    if ((present & (1ul << 15)) == 0 && rate < 4) tenBytes[channel][rate] += 10 * radiotest::CaptureFrameBytes(row);
  }

  Board b;
  b.Host(kSetMode, {9}, 0);
  for (const auto& bytes : pcap.packets) {
    if (auto p = boardkit::ReadCapturedPacket(boardkit::LINKTYPE_IEEE802_11_RADIOTAP, bytes.data(), bytes.size(), bytes.size())) {
      b.board.OnPacket(*p, 0);
    }
  }
  int reported = 0;
  int countersSeen = 0;
  for (boardkit::SimMillis t = 0; t <= 14 * 200; t += 10) {
    for (const BoardMessage& m : b.Advance(t)) {
      if (m.type == 11) reported = m.payload[0];
      if (m.type != 19) continue;
      ++countersSeen;
      ASSERT_EQ(m.payload.size(), 16u);
      // Channel c's counters go out at the hop after its dwell: at 200 * c ms.
      const std::uint64_t window = 200u * static_cast<unsigned>(reported);
      for (int r = 0; r < 4; ++r) {
        const std::uint32_t counter = m.payload[4 * r] | m.payload[4 * r + 1] << 8 | m.payload[4 * r + 2] << 16 |
                                      static_cast<std::uint32_t>(m.payload[4 * r + 3]) << 24;
        EXPECT_EQ(counter, tenBytes[reported][r] * 100 / window) << "channel " << reported << " rate row " << r;
      }
    }
  }
  EXPECT_EQ(countersSeen, 14);
}

INSTANTIATE_TEST_SUITE_P(RealCaptures, RadioBoardUtilization,
                         ::testing::Values("ssid-logger_beacons", "aircrack-ng_test1", "libtrace_10_packets_radiotap"),
                         [](const ::testing::TestParamInfo<const char*>& c) {
                           std::string name = c.param;
                           for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace radio
