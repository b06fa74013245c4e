// The board's behaviour by mode and host command, on simulation time.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "air/board_mode.h"
#include "boardkit/messages/capture_message.h"
#include "boardkit/wire/board_frame_encoder.h"
#include "boardsim/engine/board_engine.h"
#include "boardsim/frames/mac_address.h"
#include "boardsim/scene/scenario_loader.h"

namespace boardsim {
namespace {

// Channel 6 carries the configured data traffic and, from 60 s on, the rogue. Both noise periods
// are zero so that tests can count messages exactly; the noise tests replace those two entries by
// their literal text, so its spelling and spacing must stay in step with them.
const char* const SCENE = R"({
  "board": {"firmware": "9.87", "serial": "SN4711"},
  "accessPoints": [
    {"mac": "02:00:00:00:01:01", "ssid": "one", "channel": 1, "levelDbm": -50},
    {"mac": "02:00:00:00:06:01", "ssid": "six-a", "channel": 6, "levelDbm": -45, "privacy": true, "dataFramesPerSecond": 20},
    {"mac": "02:00:00:00:06:02", "ssid": "six-b", "channel": 6, "levelDbm": -70},
    {"mac": "02:00:00:00:0b:01", "ssid": "eleven", "channel": 11, "levelDbm": -60},
    {"mac": "02:00:00:00:0e:01", "ssid": "", "channel": 14, "levelDbm": -75, "hiddenSsid": true},
    {"mac": "06:00:00:00:06:99", "ssid": "rogue", "channel": 6, "levelDbm": -55}
  ],
  "stations": [
    {"mac": "02:00:00:01:06:01", "accessPoint": "02:00:00:00:06:01", "levelDbm": -60, "dataFramesPerSecond": 15}
  ],
  "gps": {"track": [{"atSeconds": 0, "latitude": 52.0, "longitude": 4.0}], "start": "2026-06-15T09:30:00"},
  "events": [{"atSeconds": 60, "kind": "appear", "mac": "06:00:00:00:06:99"},
             {"atSeconds": 30, "kind": "lowBattery"}],
  "lineNoise": {"unusedTypeEverySeconds": 0, "badChecksumEverySeconds": 0}
})";

constexpr boardkit::SimMillis STEP_MS = 10;

struct Sent {
  boardkit::SimMillis at;
  boardkit::BoardMessage message;
};

class BoardEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(SCENE, 1); }

  // Replaces the engine and takes the clock back to zero, so a test can call it again to drop what
  // SetUp made. A failed ASSERT here leaves only this function, not the test body that called it.
  void Start(const char* json, std::uint64_t seed) {
    ScenarioLoad load = ParseScenario(json, "test");
    ASSERT_TRUE(load) << load.Reason();
    scenario_ = *load;
    engine_ = std::make_unique<BoardEngine>(scenario_, EngineSettings{seed, 0});
    now_ = 0;
    sent_.clear();
  }

  // The message is stamped with the time of the next step to run, so the following Run begins at
  // the moment the command arrived.
  void Host(std::uint8_t type, boardkit::Bytes data = {}) { engine_->OnHostMessage(boardkit::HostMessage{type, std::move(data)}, now_); }

  // Runs for `ms` and returns what was sent meanwhile.
  std::vector<Sent> Run(boardkit::SimMillis ms) {
    std::vector<Sent> got;
    const boardkit::SimMillis end = now_ + ms;
    // The body runs before the test, so Run(0) still makes one step. Both ends count: from 0,
    // Run(5000) makes 501 steps and leaves the clock at 5010.
    do {
      std::vector<boardkit::BoardMessage> out;
      engine_->Advance(now_, out);
      for (boardkit::BoardMessage& m : out) got.push_back({now_, std::move(m)});
      now_ += STEP_MS;
    } while (now_ <= end);
    sent_.insert(sent_.end(), got.begin(), got.end());
    return got;
  }

  static std::vector<std::uint8_t> Types(const std::vector<Sent>& s) {
    std::vector<std::uint8_t> t;
    for (const Sent& x : s) t.push_back(x.message.type);
    return t;
  }
  static int Count(const std::vector<Sent>& s, std::uint8_t type) {
    const std::vector<std::uint8_t> types = Types(s);
    return static_cast<int>(std::count(types.begin(), types.end(), type));
  }
  // The message types that carry a captured frame. Frame and the helpers built on it make sense
  // only for these.
  static bool IsCapture(std::uint8_t t) { return t == 6 || t == 9 || t == 10 || t == 18; }
  // Points into the message's own payload, so it is valid only while that message lives.
  static const std::uint8_t* Frame(const boardkit::BoardMessage& m) { return m.payload.data() + boardkit::CAPTURE_HEADER_BYTES; }
  static MacAddress Transmitter(const boardkit::BoardMessage& m) {
    MacAddress a{};
    // Four bytes precede the 802.11 header, in which the transmitter address starts at offset 10;
    // hence 14 to 19. An ACK has no such field and must be ruled out first.
    std::copy(Frame(m) + 14, Frame(m) + 20, a.begin());
    return a;
  }
  // Byte 4 is the first frame control byte: management type 0 with subtype 8 in the upper four
  // bits gives 0x80.
  static bool IsBeaconFrame(const boardkit::BoardMessage& m) { return Frame(m)[4] == 0x80; }
  // The DS Parameter Set of a beacon capture.
  static int DsChannel(const boardkit::BoardMessage& m) {
    // The length is little-endian, and the shift binds tighter than the OR: bytes 0x34 0x01 give
    // 0x134.
    const std::size_t length = m.payload[boardkit::CAPTURE_LENGTH_OFFSET] | m.payload[boardkit::CAPTURE_LENGTH_OFFSET + 1] << 8;
    // Elements begin after the 4 leading bytes, the 24-byte header and 12 bytes of fixed beacon
    // fields, which makes 40. Each has an id, a length and its data, so the SSID "one" at 40 puts
    // the next element at 45. The bound keeps the value byte inside the frame.
    for (std::size_t p = 40; p + 2 < length; p += 2 + Frame(m)[p + 1]) {
      if (Frame(m)[p] == 3) return Frame(m)[p + 2];
    }
    return 0;
  }
  int ChannelOf(const MacAddress& mac) const {
    for (const AccessPoint& ap : scenario_.accessPoints) {
      if (ap.mac == mac) return ap.channel;
    }
    for (const Station& st : scenario_.stations) {
      if (st.mac == mac) return 6;  // the one station's access point is on 6
    }
    // Zero is no channel, so an address foreign to the scene fails any comparison with a real one.
    return 0;
  }

  Scenario scenario_;
  std::unique_ptr<BoardEngine> engine_;
  boardkit::SimMillis now_ = 0;
  std::vector<Sent> sent_;
};

TEST_F(BoardEngineTest, HandshakeAnswersFirmwareThenSerialAndAcceptsDone) {
  Host(1);
  auto got = Run(0);
  ASSERT_FALSE(got.empty());
  // The periodic GPS report may fall in the same step, so the answer is looked for in first place
  // and not as the sole message.
  EXPECT_EQ(got[0].message.type, 1);
  EXPECT_EQ(got[0].message.payload, (boardkit::Bytes{'9', '.', '8', '7', 0}));
  Host(2);
  got = Run(0);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].message.type, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(got[0].message.payload.data())), "SN4711");
  EXPECT_FALSE(engine_->HandshakeDone());
  Host(8, {1});
  got = Run(0);
  EXPECT_TRUE(engine_->HandshakeDone());
  EXPECT_EQ(Count(got, 1) + Count(got, 2), 0);
}

TEST_F(BoardEngineTest, IdleIsQuietButForGpsOnceASecond) {
  const auto got = Run(5000);
  EXPECT_EQ(Count(got, 7), 6);  // at 0, 1, ... 5 s
  for (const Sent& s : got) EXPECT_EQ(s.message.type, 7);
  // Exact equality works because a second is a whole number of 10 ms steps.
  for (std::size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i].at - got[i - 1].at, 1000);
}

TEST_F(BoardEngineTest, OneChannelReportsRequestsAndCapturesWhatIsHeardThere) {
  Host(4, {6});  // no report while idle is required; the report comes with the mode
  Host(3, {1});
  const auto got = Run(5000);
  ASSERT_GE(got.size(), 2u);
  const auto firstReport = std::find_if(got.begin(), got.end(), [](const Sent& s) { return s.message.type == 4; });
  ASSERT_NE(firstReport, got.end());
  EXPECT_EQ(firstReport->message.payload, boardkit::Bytes{6});
  // Twice a second over 5 s makes about ten; asking for nine leaves room for where the first one
  // falls.
  EXPECT_GE(Count(got, 3), 9);   // twice a second
  EXPECT_GE(Count(got, 4), 5);   // once a second, and on entering the mode
  EXPECT_EQ(Count(got, 10) + Count(got, 18), 0) << "dwelling captures only";
  int captures = 0;
  std::set<MacAddress> beaconCaptured;
  for (const Sent& s : got) {
    if (!IsCapture(s.message.type)) continue;
    ++captures;
    EXPECT_EQ(s.message.payload[0], 6);
    if (Frame(s.message)[4] == 0xD4) continue;  // an ACK names no transmitter
    const MacAddress tx = Transmitter(s.message);
    EXPECT_EQ(ChannelOf(tx), 6) << FormatMacAddress(tx);
    EXPECT_NE(tx, *ParseMacAddress("06:00:00:00:06:99")) << "the rogue is not on the air yet";
    if (s.message.type == 9) {
      EXPECT_TRUE(IsBeaconFrame(s.message));
      // insert reports false for an address already present, so a second type 9 capture from the
      // same network fails here. The two expected below are six-a and six-b.
      EXPECT_TRUE(beaconCaptured.insert(tx).second) << "one beacon capture per network, then ordinary captures";
    }
  }
  EXPECT_GE(captures, 40);
  EXPECT_EQ(beaconCaptured.size(), 2u);
}

TEST_F(BoardEngineTest, ChannelChangeIsReportedAtOnceAndCapturesFollow) {
  Host(3, {1});
  Run(1000);
  Host(4, {11});
  // A single step, so the report has to come in the very step that receives the command.
  auto got = Run(0);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].message.type, 4);
  EXPECT_EQ(got[0].message.payload, boardkit::Bytes{11});
  got = Run(2000);
  int beacons = 0;
  for (const Sent& s : got) {
    if (IsCapture(s.message.type) && IsBeaconFrame(s.message)) {
      EXPECT_EQ(DsChannel(s.message), 11);
      ++beacons;
    }
  }
  EXPECT_GT(beacons, 3);
  EXPECT_EQ(engine_->Channel(), 11);
}

TEST_F(BoardEngineTest, BadCommandsChangeNothing) {
  Host(3, {1});
  Host(4, {6});
  // Settles the board in a known mode and channel first; otherwise the checks below could not tell
  // an ignored command from one never needed.
  Run(100);
  Host(3, {5});    // no such mode
  Host(3, {});     // no mode byte
  Host(4, {0});    // no such channel
  Host(4, {15});
  Host(0x4D, {1, 2});
  const auto got = Run(100);
  EXPECT_EQ(engine_->Mode(), air::MODE_ONE_CHANNEL);
  EXPECT_EQ(engine_->Channel(), 6);
  // The unknown type 0x4D must not be taken for a firmware request, although its data starts with
  // 1.
  for (const Sent& s : got) EXPECT_NE(s.message.type, 1);
}

TEST_F(BoardEngineTest, ChannelSpectrumSweepsItsChannelSeveralTimesASecond) {
  Host(4, {11});
  Host(3, {2});
  const auto got = Run(2000);
  EXPECT_GE(Count(got, 5), 9);
  EXPECT_GE(Count(got, 3), 3);
  for (const Sent& s : got) {
    EXPECT_FALSE(IsCapture(s.message.type));
    if (s.message.type == 5) {
      ASSERT_EQ(s.message.payload.size(), 130u);
      EXPECT_EQ(s.message.payload[0], 11);
    }
  }
}

TEST_F(BoardEngineTest, BandSpectrumSendsFullSweepsFourTimesASecond) {
  Host(3, {6});
  const auto got = Run(3000);
  EXPECT_GE(Count(got, 14), 12);
  for (const Sent& s : got) {
    EXPECT_TRUE(s.message.type == 14 || s.message.type == 7) << int(s.message.type);
    if (s.message.type == 14) {
      // Two bytes for each of the band's 273 samples.
      EXPECT_EQ(s.message.payload.size(), 546u);
    }
  }
}

TEST_F(BoardEngineTest, ScanHopsOneToFourteenWithReportsAndTheBeaconsHeardOnEach) {
  Host(3, {4});
  // One round at 300 ms a channel, with 100 ms to spare. The second round may already have begun,
  // so at least 14 hops are expected and only the first 14 are compared.
  const auto got = Run(14 * 300 + 100);
  std::vector<int> hops;
  std::map<int, std::set<int>> dsHeardOn;  // hop channel -> DS channels of its beacon captures
  int hop = 0;
  for (const Sent& s : got) {
    // A hop report comes before the captures made on that channel, so the latest one tells where
    // the board listens; the check on payload byte 0 below relies on this order.
    if (s.message.type == 11) hops.push_back(hop = s.message.payload[0]);
    if (IsCapture(s.message.type)) {
      EXPECT_TRUE(s.message.type == 10 || s.message.type == 18) << int(s.message.type);
      EXPECT_EQ(s.message.payload[0], hop);
      if (IsBeaconFrame(s.message)) dsHeardOn[hop].insert(DsChannel(s.message));
    }
  }
  ASSERT_GE(hops.size(), 14u);
  for (int c = 1; c <= 14; ++c) EXPECT_EQ(hops[c - 1], c);
  EXPECT_TRUE(dsHeardOn[6].count(6));
  EXPECT_TRUE(dsHeardOn[7].count(6)) << "a neighbour's beacons are heard one channel away";
  EXPECT_FALSE(dsHeardOn[9].count(6)) << "but not three channels away";
  EXPECT_TRUE(dsHeardOn[14].count(14)) << "the hidden network still beacons";
}

TEST_F(BoardEngineTest, ScanSendsTheOwnChannelsBeaconLastBeforeTheTraffic) {
  Host(3, {4});
  const auto got = Run(14 * 300);
  // On channel 7 the board hears channel-6 networks; on channel 6 its own beacons come after
  // any neighbour's, so the analyzer's last walked beacon names the tuned channel.
  int hop = 0;
  int lastBeaconDs = 0;
  for (const Sent& s : got) {
    if (s.message.type == 11) {
      hop = s.message.payload[0];
      // Forgets the previous channel's beacon. If channel 6 sent traffic with no beacon before it,
      // the value would still be 0 and the check would fail.
      lastBeaconDs = 0;
    } else if (s.message.type == 18 && hop == 6 && Frame(s.message)[4] != 0x80) {
      // Beacons naming 5 and then 6 ahead of the traffic pass; 6 and then 5 fail.
      EXPECT_EQ(lastBeaconDs, 6);
    } else if (s.message.type == 10) {
      lastBeaconDs = DsChannel(s.message);
    }
  }
}

TEST_F(BoardEngineTest, UtilizationHopsWithRateCountersPerChannel) {
  Host(3, {9});
  // One round at 200 ms a channel. A channel visited again at the very end only overwrites its
  // entry, so the map still holds 14.
  const auto got = Run(14 * 200);
  std::map<int, boardkit::RateCounters> counters;
  int hop = 0;
  for (const Sent& s : got) {
    if (s.message.type == 11) hop = s.message.payload[0];
    if (s.message.type == 19) {
      ASSERT_EQ(s.message.payload.size(), 16u);
      boardkit::RateCounters c{};
      for (int r = 0; r < 4; ++r) {
        // Four little-endian 32-bit counters, one per rate. The top byte is widened to unsigned
        // before the shift, since 128 or more shifted by 24 does not fit a signed int.
        c[r] = s.message.payload[4 * r] | s.message.payload[4 * r + 1] << 8 | s.message.payload[4 * r + 2] << 16 |
               static_cast<std::uint32_t>(s.message.payload[4 * r + 3]) << 24;
      }
      counters[hop] = c;
    }
    EXPECT_FALSE(IsCapture(s.message.type));
  }
  ASSERT_EQ(counters.size(), 14u);
  auto total = [&](int ch) { return counters[ch][0] + counters[ch][1] + counters[ch][2] + counters[ch][3]; };
  EXPECT_GT(total(6), total(1)) << "channel 6 is the busy one";
  EXPECT_GT(total(1), 0u);
  EXPECT_LT(total(9), total(11) / 3) << "channel 9 decodes only some of channel 11's traffic";
}

TEST_F(BoardEngineTest, CapturesStayWithinWhatTheLineCarries) {
  Host(4, {6});
  Host(3, {1});
  const auto got = Run(10000);
  std::size_t bytes = 0;
  for (const Sent& s : got) {
    boardkit::Bytes wire;
    // Messages are measured as encoded, because framing takes up line time as well as payload.
    boardkit::EncodeBoardFrame(s.message.type, s.message.payload, wire);
    bytes += wire.size();
  }
  // Together the two bounds ask for 60 to 100 percent of what the line can carry in ten seconds.
  EXPECT_LE(static_cast<double>(bytes), boardkit::LINE_BYTES_PER_SECOND * 10.0);
  EXPECT_GE(static_cast<double>(bytes), boardkit::LINE_BYTES_PER_SECOND * 10.0 * 0.6) << "a busy channel keeps the line busy";
}

TEST_F(BoardEngineTest, TheRogueAppearsAfterAMinuteAndTheBatteryWarnsOnce) {
  Host(4, {6});
  Host(3, {1});
  auto heardRogue = [](const std::vector<Sent>& got) {
    for (const Sent& s : got) {
      // The order of the tests matters: the frame is looked at only in captures, and the
      // transmitter only when the frame is no ACK.
      if (IsCapture(s.message.type) && Frame(s.message)[4] != 0xD4 && Transmitter(s.message) == *ParseMacAddress("06:00:00:00:06:99")) return true;
    }
    return false;
  };
  // Ends one second short of the rogue's appearance but well past the battery event at 30 s. The
  // next run continues on the same clock to about 69 s, so a repeated warning would show there.
  const auto before = Run(59000);
  EXPECT_FALSE(heardRogue(before));
  EXPECT_EQ(Count(before, 13), 1);
  const auto after = Run(10000);
  EXPECT_TRUE(heardRogue(after));
  EXPECT_EQ(Count(after, 13), 0);
}

TEST_F(BoardEngineTest, SameSeedSameBytesOtherSeedOtherBytes) {
  auto play = [this](std::uint64_t seed) {
    // A fresh engine and a clock at zero leave the seed as the only difference between runs.
    Start(SCENE, seed);
    Host(3, {1});
    boardkit::Bytes wire;
    for (const Sent& s : Run(3000)) boardkit::EncodeBoardFrame(s.message.type, s.message.payload, wire);
    return wire;
  };
  const boardkit::Bytes a = play(5);
  EXPECT_EQ(play(5), a);
  EXPECT_NE(play(6), a);
}

TEST_F(BoardEngineTest, LineNoiseSendsUnusedTypesAndBadChecksums) {
  std::string json = SCENE;
  // 27 is the length of the text searched for, and 28 that of the next. If the scene's spelling
  // changed, find would return npos and replace would throw.
  json.replace(json.find("\"unusedTypeEverySeconds\": 0"), 27, "\"unusedTypeEverySeconds\": 2");
  json.replace(json.find("\"badChecksumEverySeconds\": 0"), 28, "\"badChecksumEverySeconds\": 3");
  Start(json.c_str(), 1);
  Host(3, {1});
  const auto got = Run(10000);
  int unused = 0, corrupt = 0;
  for (const Sent& s : got) {
    const std::uint8_t t = s.message.type;
    // Types the board uses for no message of its own. One every 2 s over 10 s gives about five,
    // and one bad checksum every 3 s about three.
    if (t == 8 || t == 12 || (t >= 15 && t <= 17) || t >= 20) ++unused;
    if (s.message.corruptChecksum) ++corrupt;
  }
  EXPECT_GE(unused, 4);
  EXPECT_GE(corrupt, 3);
}

TEST_F(BoardEngineTest, HandshakeAnswersAreNeverGarbled) {
  std::string json = SCENE;
  // 0.01 s is one 10 ms step, so a bad checksum is due practically all the time and would hit the
  // answers if they were not exempt.
  json.replace(json.find("\"badChecksumEverySeconds\": 0"), 28, "\"badChecksumEverySeconds\": 0.01");
  Start(json.c_str(), 1);
  // Lets the noise fall due before the requests arrive, so the answers are sent while a bad
  // checksum is waiting for a message.
  Run(100);
  Host(1);
  Host(2);
  for (const Sent& s : Run(50)) {
    if (s.message.type == 1 || s.message.type == 2) {
      EXPECT_FALSE(s.message.corruptChecksum);
    }
  }
}

}  // namespace
}  // namespace boardsim
