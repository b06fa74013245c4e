// Replays of real captures, read back through the analyzer's decoder, agree with the fields a
// second decoder (tshark) found in the same files: addresses, SSIDs, channels, privacy, levels,
// rates and FCS status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "analyzer_decoding.h"
#include "boardkit/messages/capture_message.h"
#include "boardkit/wire/board_frame_encoder.h"
#include "boardsim/engine/board_engine.h"
#include "boardsim/frames/mac_address.h"
#include "boardsim/replay/pcap_replay.h"

namespace boardsim {
namespace {

using nlohmann::json;

// PlayAndDecode loads a pcap file, runs its frames through a BoardEngine, encodes the messages
// that come out into wire bytes and decodes those bytes again, giving one ReplayedCapture for each
// type 6 message. The parameterized test pairs these by position with the received frames of the
// expected JSON and compares field by field. The remaining tests look at the loader's own result
// for sent, truncated, plain and unreadable input, at the engine's wait for a host message, and at
// the mapping from frequency to channel.
struct ReplayedCapture {
  int channel = 0;  // from the latest channel report
  boardkit::CaptureHeader header;
  boardkit::Bytes frame;      // PLCP header, then the MPDU
};

// Plays the capture through the engine as fast as the line allows and decodes the bytes.
std::vector<ReplayedCapture> PlayAndDecode(const std::string& path) {
  PcapLoad load = LoadPcapReplay(path, 1);
  EXPECT_TRUE(load) << load.Reason();
  if (!load) return {};
  Scenario quiet;
  // The decoding loop below expects each checksum to hold, so the scenario's line noise is set to
  // zero.
  quiet.lineNoise = {0, 0};
  ReplaySettings replay;
  replay.frames = load->frames;
  replay.fast = true;
  BoardEngine engine(quiet, EngineSettings{}, std::move(replay));
  engine.OnHostMessage(boardkit::HostMessage{1, {}}, 0);  // the analyzer's first words start the replay
  boardkit::Bytes wire;
  // Simulated time moves in steps of 10 ms and stops at 600000, so a replay that does not finish
  // fails the check after the loop instead of hanging the test.
  for (boardkit::SimMillis t = 0; !engine.ReplayFinished() && t < 600000; t += 10) {
    std::vector<boardkit::BoardMessage> out;
    engine.Advance(t, out);
    for (const boardkit::BoardMessage& m : out) boardkit::EncodeBoardFrame(m.type, m.payload, wire, m.corruptChecksum);
  }
  EXPECT_TRUE(engine.ReplayFinished());

  std::vector<ReplayedCapture> captures;
  int channel = 0;
  for (const boardsim_test::DecodedFrame& f : boardsim_test::DecodeWithAnalyzer(wire)) {
    EXPECT_TRUE(f.checksumOk);
    // Order matters: a type 4 payload begins with the channel, and the captures that follow keep
    // that value until the next type 4 message. A capture that came before the first one would
    // carry channel 0.
    if (f.type == 4) channel = f.payload.at(0);
    if (f.type != 6) continue;
    ReplayedCapture c;
    c.channel = channel;
    // The level travels as one byte in two's complement, so 0xC4 must go through int8_t to read as
    // -60 and not 196.
    c.header.rssiDbm = static_cast<std::int8_t>(f.payload.at(boardkit::CAPTURE_RSSI_OFFSET));
    c.header.frameValid = f.payload.at(boardkit::CAPTURE_VALID_OFFSET) != 0;
    // The length is two bytes, low byte first: 0x2C then 0x01 is 0x2C | 0x01 << 8, or 300. The
    // payload must be exactly the header plus that many bytes.
    const std::size_t length = f.payload.at(boardkit::CAPTURE_LENGTH_OFFSET) | f.payload.at(boardkit::CAPTURE_LENGTH_OFFSET + 1) << 8;
    EXPECT_EQ(f.payload.size(), boardkit::CAPTURE_HEADER_BYTES + length);
    c.frame.assign(f.payload.begin() + boardkit::CAPTURE_HEADER_BYTES, f.payload.end());
    captures.push_back(std::move(c));
  }
  return captures;
}

// Two lowercase digits a byte with the leading zero kept, so 0x0A gives "0a" and the text can be
// compared directly with wlan.ssid_hex.
std::string Hex(const boardkit::Bytes& b) {
  std::string s;
  char two[3];
  for (std::uint8_t x : b) std::snprintf(two, sizeof two, "%02x", x), s += two;
  return s;
}

// SSID and DS channel of a beacon or probe response, walked from frame offset 40 as the analyzer walks.
void WalkElements(const boardkit::Bytes& frame, std::optional<std::string>& ssidHex, std::optional<int>& ds) {
  // Offset 40 is 4 bytes of PLCP header, 24 of MAC header and 12 of fixed fields. Each element is
  // an id, a length and that many bytes, so one at 40 with length 8 puts the next at 50. The loop
  // condition keeps both the id and the length inside the frame before they are read.
  for (std::size_t p = 40; p + 2 <= frame.size(); p += 2 + frame[p + 1]) {
    const std::size_t len = frame[p + 1];
    // An element that claims more bytes than the frame has left ends the walk; what was found
    // before it stays.
    if (p + 2 + len > frame.size()) break;
    // The first SSID element wins. One of length 0 still sets the value, to an empty string, which
    // keeps it distinct from a missing element.
    if (frame[p] == 0 && !ssidHex) ssidHex = Hex(boardkit::Bytes(frame.begin() + static_cast<long>(p + 2), frame.begin() + static_cast<long>(p + 2 + len)));
    if (frame[p] == 3 && len >= 1 && !ds) ds = frame[p + 2];
  }
}

// The parameter is a file name without its extension, because the same base leads to both the
// .pcap and the .expected.json file.
class PcapReplayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PcapReplayTest, AgreesWithTheExpectedFields) {
  const std::string base = std::string(KQ3_TESTDATA_DIR) + "/pcap/" + GetParam();
  std::ifstream in(base + ".expected.json");
  ASSERT_TRUE(in) << base;
  const json expected = json::parse(in);

  // The board hears what was received; frames the capturing interface sent (no level) are left out.
  std::vector<json> received;
  for (const json& f : expected["frames"]) {
    if (!f["radiotap.dbm_antsignal"].is_null()) received.push_back(f);
  }
  const std::vector<ReplayedCapture> captures = PlayAndDecode(base + ".pcap");
  // This has to stop the test on a mismatch, since the loop below pairs the two lists by index.
  ASSERT_EQ(captures.size(), received.size());

  for (std::size_t i = 0; i < captures.size(); ++i) {
    const json& e = received[i];
    const ReplayedCapture& c = captures[i];
    const std::string where = std::string(GetParam()) + " frame " + std::to_string(e["frame.number"].get<int>());
    // Four bytes of PLCP header plus the shortest MPDU, an ACK or CTS without its FCS: 2 bytes of
    // frame control, 2 of duration and 6 of address. The reads below that go further depend on the
    // frame's type.
    ASSERT_GE(c.frame.size(), 4u + 10u) << where;
    const std::uint8_t* mpdu = c.frame.data() + 4;

    EXPECT_EQ(c.header.rssiDbm, e["radiotap.dbm_antsignal"][0].get<int>()) << where;
    EXPECT_EQ(c.channel, e["wlan_radio.channel"].get<int>()) << where;
    // Bits 2 and 3 of the first byte are the type and the top four bits the subtype, so a beacon's
    // 0x80 gives type 0 and subtype 8.
    EXPECT_EQ((mpdu[0] >> 2) & 3, e["wlan.fc.type"].get<int>()) << where;
    EXPECT_EQ(mpdu[0] >> 4, e["wlan.fc.subtype"].get<int>()) << where;
    // Only a status of 0 counts as bad. A frame whose FCS was absent or not checked is expected to
    // be marked valid.
    const bool fcsBad = e["wlan.fcs.status"].is_number() && e["wlan.fcs.status"].get<int>() == 0;
    EXPECT_EQ(c.header.frameValid, !fcsBad) << where;
    // The replayed frame gains the 4-byte PLCP header and loses the radiotap header and any FCS.
    // For example, 130 captured bytes with a 26-byte radiotap header and an FCS give 4 + 130 - 26
    // - 4 = 104.
    const int fcsBytes = e["radiotap.flags.fcs"].is_number() && e["radiotap.flags.fcs"].get<int>() == 1 ? 4 : 0;
    EXPECT_EQ(static_cast<int>(c.frame.size()),
              4 + e["frame.cap_len"].get<int>() - e["radiotap.length"].get<int>() - fcsBytes) << where;

    // An ACK or CTS has no transmitter address and may end at byte 10, so bytes 10 to 15 are read
    // only where the expected fields name one.
    if (e["wlan.ta"].is_string()) {
      MacAddress ta{};
      std::copy(mpdu + 10, mpdu + 16, ta.begin());
      EXPECT_EQ(FormatMacAddress(ta), e["wlan.ta"].get<std::string>()) << where;
    }
    // SIGNAL carries the rate where the file has a Rate field; MCS-only frames are "other".
    const bool hasRateField = (e["radiotap.present.word"][0].get<std::uint32_t>() & 0x4) != 0;
    if (hasRateField) {
      // SIGNAL counts in units of 100 kbit/s, so 5.5 Mbit/s is 55. Adding 0.5 rounds to nearest,
      // as the cast alone would cut a product such as 54.999 down to 54.
      EXPECT_EQ(c.frame[0], static_cast<int>(e["radiotap.datarate"].get<double>() * 10 + 0.5)) << where;
    } else {
      EXPECT_EQ(c.frame[0], 0) << where;
    }
    const int subtype = e["wlan.fc.subtype"].get<int>();
    if (e["wlan.fc.type"].get<int>() == 0 && (subtype == 8 || subtype == 5)) {
      // The capability field is the last of the fixed fields, low byte first, just before the
      // elements at 40. Privacy is bit 4, so 0x0411 gives 1.
      const int capability = c.frame[38] | c.frame[39] << 8;
      EXPECT_EQ((capability >> 4) & 1, e["wlan.fixed.capabilities.privacy"].get<int>()) << where;
      std::optional<std::string> ssid;
      std::optional<int> ds;
      WalkElements(c.frame, ssid, ds);
      if (e.contains("wlan.ssid_hex")) {
        // A missing element turns into "?", which no hex text can equal, so it fails even where an
        // empty SSID is expected.
        EXPECT_EQ(ssid.value_or("?"), e["wlan.ssid_hex"].get<std::string>()) << where;
      }
      if (e["wlan.ds.current_channel"].is_number()) {
        EXPECT_EQ(ds.value_or(-1), e["wlan.ds.current_channel"].get<int>()) << where;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCapture, PcapReplayTest,
                         ::testing::Values("ssid-logger_beacons", "libtrace_10_packets_radiotap", "aircrack-ng_test1",
                                           "aircrack-ng_zn2i", "tcpdump_ieee802.11_exthdr", "tcpdump_ieee802.11_rx-stbc"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           // Test names may hold only letters, digits and underscores, so
                           // "tcpdump_ieee802.11_rx-stbc" becomes "tcpdump_ieee802_11_rx_stbc".
                           std::string name = param.param;
                           for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(PcapReplay, SkipsWhatTheCapturerSentItself) {
  PcapLoad load = LoadPcapReplay(std::string(KQ3_TESTDATA_DIR) + "/pcap/aircrack-ng_test1.pcap", 1);
  ASSERT_TRUE(load) << load.Reason();
  EXPECT_EQ(load->skipped, 12u);
  EXPECT_EQ(load->frames.size(), 180u);
  // Leaving out sent frames is normal: it shows in the skipped count but raises no warning.
  EXPECT_TRUE(load->warning.empty());
}

class PcapReplayFileTest : public ::testing::Test {
 protected:
  std::string Folder() {
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the folder, so each writes a file name of its own.
    const std::string dir = ::testing::TempDir() + "/boardsim_pcap_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    return dir;
  }
};

TEST_F(PcapReplayFileTest, TruncatedFileKeepsTheFramesBeforeTheBreak) {
  const std::string source = std::string(KQ3_TESTDATA_DIR) + "/pcap/ssid-logger_beacons.pcap";
  std::ifstream in(source, std::ios::binary);
  boardkit::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes.resize(bytes.size() - 100);  // the last record is cut short
  const std::string cut = Folder() + "/cut.pcap";
  std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  PcapLoad load = LoadPcapReplay(cut, 1);
  ASSERT_TRUE(load) << load.Reason();
  EXPECT_EQ(load->frames.size(), 28u);
  EXPECT_NE(load->warning.find("stops early after 28 frames"), std::string::npos) << load->warning;
}

// A plain 802.11 file (link type 105) made from a radiotap one by dropping the radio headers:
// no level, so the board reports -60 dBm, and the channel comes from the DS Parameter Set.
TEST_F(PcapReplayFileTest, PlainDot11FileTakesItsChannelFromTheBeacons) {
  const std::string source = std::string(KQ3_TESTDATA_DIR) + "/pcap/aircrack-ng_zn2i.pcap";
  std::ifstream in(source, std::ios::binary);
  const boardkit::Bytes radiotap((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 24-byte file header is kept except for the link type, whose low byte is at offset 20.
  boardkit::Bytes plain(radiotap.begin(), radiotap.begin() + 24);
  plain[20] = 105;
  for (std::size_t at = 24; at + 16 <= radiotap.size();) {
    auto le32 = [&](std::size_t o) {
      return static_cast<std::uint32_t>(radiotap[o] | radiotap[o + 1] << 8 | radiotap[o + 2] << 16 | radiotap[o + 3] << 24);
    };
    const std::uint32_t caplen = le32(at + 8);
    // The record header takes 16 bytes, and the radiotap length sits in bytes 2 and 3 of what
    // follows, low byte first.
    const std::size_t headerLength = radiotap[at + 16 + 2] | radiotap[at + 16 + 3] << 8;
    boardkit::Bytes record(radiotap.begin() + static_cast<long>(at), radiotap.begin() + static_cast<long>(at + 16));
    const auto cut = static_cast<std::uint32_t>(caplen - headerLength);
    // The captured length at 8 and the original length at 12 both take the shortened value, so the
    // record does not look cut off. A cut of 300 is written as 2C 01 00 00.
    for (int k = 0; k < 4; ++k) record[8 + k] = record[12 + k] = static_cast<std::uint8_t>(cut >> (8 * k));
    plain.insert(plain.end(), record.begin(), record.end());
    plain.insert(plain.end(), radiotap.begin() + static_cast<long>(at + 16 + headerLength),
                 radiotap.begin() + static_cast<long>(at + 16 + caplen));
    // The step uses the source record's full length, not the shortened one, because it moves
    // through the radiotap bytes.
    at += 16 + caplen;
  }
  const std::string path = Folder() + "/plain.pcap";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));

  PcapLoad load = LoadPcapReplay(path, 1);
  ASSERT_TRUE(load) << load.Reason();
  ASSERT_EQ(load->frames.size(), 12u);
  for (const ReplayFrame& f : load->frames) {
    EXPECT_EQ(f.header.rssiDbm, -60);
    EXPECT_EQ(f.frame[0], 0) << "no rate is known";
  }
  // zn2i's first frame is a beacon announcing channel 4; everything after it stays there.
  EXPECT_TRUE(load->frames[0].beacon);
  for (const ReplayFrame& f : load->frames) EXPECT_EQ(f.header.channel, 4);
}

TEST_F(PcapReplayFileTest, UnreadableFileIsOneClearLine) {
  const std::string junk = Folder() + "/junk.pcap";
  std::ofstream(junk) << "this is not a capture";
  for (const std::string& path : {junk, std::string("/nonexistent/kq3.pcap")}) {
    PcapLoad load = LoadPcapReplay(path, 1);
    EXPECT_FALSE(load);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // reason begins with the path and the message.
    EXPECT_EQ(load.Reason().rfind(path + ": cannot be read as a capture", 0), 0u) << load.Reason();
    EXPECT_EQ(load.Reason().find('\n'), std::string::npos);
  }
}

TEST(PcapReplay, WaitsForTheHostBeforeItPlays) {
  PcapLoad load = LoadPcapReplay(std::string(KQ3_TESTDATA_DIR) + "/pcap/aircrack-ng_zn2i.pcap", 1);
  ASSERT_TRUE(load) << load.Reason();
  ReplaySettings replay;
  replay.frames = load->frames;
  BoardEngine engine(Scenario{}, EngineSettings{}, std::move(replay));
  std::vector<boardkit::BoardMessage> out;
  for (boardkit::SimMillis t = 0; t <= 5000; t += 10) engine.Advance(t, out);
  // Five simulated seconds without a host message must bring no type 6 message, though other types
  // may appear.
  EXPECT_TRUE(std::none_of(out.begin(), out.end(), [](const boardkit::BoardMessage& m) { return m.type == 6; }));
  engine.OnHostMessage(boardkit::HostMessage{1, {}}, 5000);
  // At the capture's own pace: zn2i spans an eighth of a second.
  for (boardkit::SimMillis t = 5000; t <= 7000; t += 10) engine.Advance(t, out);
  // The vector still holds the messages from before the host spoke. Since none of those was type
  // 6, all 12 come from the second loop.
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const boardkit::BoardMessage& m) { return m.type == 6; }), 12);
}

// Channels 1 to 13 lie 5 MHz apart from 2412, so 2472 is (2472 - 2412) / 5 + 1 = 13, while 14
// stands alone at 2484. A frequency between channels or in the 5 GHz band gives no channel.
TEST(PcapReplay, ChannelsOfFrequencies) {
  EXPECT_EQ(boardkit::ChannelOfFrequency(2412), 1);
  EXPECT_EQ(boardkit::ChannelOfFrequency(2472), 13);
  EXPECT_EQ(boardkit::ChannelOfFrequency(2484), 14);
  EXPECT_EQ(boardkit::ChannelOfFrequency(2413), std::nullopt);
  EXPECT_EQ(boardkit::ChannelOfFrequency(5180), std::nullopt);
}

}  // namespace
}  // namespace boardsim
