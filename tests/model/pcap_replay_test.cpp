// Real 802.11 traffic, recorded by others, replayed as the board would deliver it: each frame as a
// capture message on the channel it was received on. The access point table must then hold what
// a second decoder (tshark, in the expected files) saw in the beacons heard on their own channel.
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "link/board_link.h"
#include "model/announced_security.h"
#include "link/receive_loop.h"
#include "model_fixture.h"
#include "support/analyzer_process.h"
#include "support/tshark_security.h"

namespace {

using modeltest::ModelTest;

struct Expected {
  std::string ssid;
  int channel = 0;
  int privacy = 0;
  std::string protection;  // as the station list and `state` name it
  friend bool operator==(const Expected&, const Expected&) = default;
};

void PrintTo(const Expected& e, std::ostream* os) {
  *os << "{ssid \"" << e.ssid << "\", channel " << e.channel << ", privacy " << e.privacy << ", protection \""
      << e.protection << "\"}";
}

struct Received {
  std::vector<uint8_t> frame;  // the 802.11 MAC frame, without radiotap header or FCS
  int8_t rssi;
  uint8_t signal;
};

int ChannelOf(int megahertz) {
  if (megahertz == 2484) return 14;
  if (megahertz >= 2412 && megahertz <= 2472) return (megahertz - 2407) / 5;
  return 0;
}

uint8_t PlcpSignal(const nlohmann::json& rate) {
  if (rate.is_null()) return 0;
  return static_cast<uint8_t>(rate.get<double>() * 10);  // units of 100 kbit/s: 1 -> 0x0A, 11 -> 0x6E
}

std::string MacText(const std::string& colons) {
  std::string text;
  for (char c : colons) {
    if (c != ':') text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return text;
}

std::string SsidOf(const nlohmann::json& hex) {
  if (hex.is_null()) return "";
  const std::string digits = hex.get<std::string>();
  std::string ssid;
  for (size_t i = 0; i + 1 < digits.size() && ssid.size() < 32; i += 2) {
    const char c = static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    if (c == '\0') break;
    ssid.push_back(c);
  }
  return ssid;
}

nlohmann::json ExpectedFrames(const std::string& file) {
  std::ifstream in(std::string(KQ3_TESTDATA_DIR "/pcap/") + file + ".expected.json");
  EXPECT_TRUE(in) << "missing expected values for " << file;
  return in ? nlohmann::json::parse(in)["frames"] : nlohmann::json::array();
}

// Every beacon heard on the channel it announces makes or refreshes an access point record.
std::map<std::string, Expected> ExpectedAccessPoints(const std::string& file) {
  const nlohmann::json frames = ExpectedFrames(file);
  const std::map<int, std::string> protection = kq3test::TsharkProtection(file);
  EXPECT_FALSE(protection.empty()) << "missing tshark's security fields for " << file;
  std::map<std::string, Expected> aps;
  for (const auto& f : frames) {
    if (f["wlan.fc.type"] != 0 || f["wlan.fc.subtype"] != 8 || f["radiotap.channel.freq"].is_null()) continue;
    const int channel = ChannelOf(f["radiotap.channel.freq"].get<int>());
    if (f["wlan.ds.current_channel"].is_null() || f["wlan.ds.current_channel"].get<int>() != channel) continue;
    const auto named = protection.find(f["frame.number"].get<int>());
    aps[MacText(f["wlan.ta"].get<std::string>())] = {SsidOf(f["wlan.ssid_hex"]), channel,
                                                      f["wlan.fixed.capabilities.privacy"].get<int>(),
                                                      named == protection.end() ? "?" : named->second};
  }
  return aps;
}

std::map<std::string, Expected> AccessPointsIn(model::ApTable& table) {
  std::map<std::string, Expected> aps;
  model::TableGuard guard(table);
  for (const model::ApRecord* r = guard.NthRecord(1); r != nullptr; r = guard.NextRecord(r)) {
    if (r->kind != model::KIND_ACCESS_POINT) continue;
    const model::Protection protection = model::RecordProtection(r->protection, r->privacy);
    aps[r->mac] = {r->ssid, r->channel, r->privacy, model::ProtectionName(protection)};
  }
  return aps;
}

struct ReplayCase {
  std::string name;
  std::string file;
  size_t accessPoints;  // beacons heard on their own channel, counted by hand from the file
  bool stations;        // data frames heard after such a beacon on the same channel
};

class PcapReplay : public ModelTest, public testing::WithParamInterface<ReplayCase> {
 protected:
  // Frames by the channel they were received on; frames the capturing interface sent itself
  // (no channel) were never on the air for the board to hear.
  std::map<int, std::vector<Received>> ReadCaptures(const nlohmann::json& frames) {
    const std::string path = std::string(KQ3_TESTDATA_DIR "/pcap/") + GetParam().file + ".pcap";
    char error[PCAP_ERRBUF_SIZE];
    pcap_t* pcap = pcap_open_offline(path.c_str(), error);
    EXPECT_NE(pcap, nullptr) << error;
    std::map<int, std::vector<Received>> byChannel;
    if (pcap == nullptr) return byChannel;
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    for (size_t n = 0; pcap_next_ex(pcap, &header, &data) == 1 && n < frames.size(); ++n) {
      const nlohmann::json& f = frames[n];
      const int channel = f["radiotap.channel.freq"].is_null() ? 0 : ChannelOf(f["radiotap.channel.freq"].get<int>());
      if (channel == 0 || header->caplen < 4) continue;
      const size_t radiotap = data[2] | data[3] << 8;
      size_t end = header->caplen;
      if (f["radiotap.flags.fcs"] == 1) end -= 4;
      if (radiotap >= end) continue;
      const auto& signal = f["radiotap.dbm_antsignal"];
      byChannel[channel].push_back({std::vector<uint8_t>(data + radiotap, data + end),
                                    static_cast<int8_t>(signal.is_null() ? -100 : signal[0].get<int>()),
                                    PlcpSignal(f["radiotap.datarate"])});
    }
    pcap_close(pcap);
    return byChannel;
  }
};

TEST_P(PcapReplay, TableHoldsTheBeaconsHeardOnTheirOwnChannel) {
  const nlohmann::json frames = ExpectedFrames(GetParam().file);
  for (const auto& [channel, captures] : ReadCaptures(frames)) {
    Tune(static_cast<uint8_t>(channel));
    for (const Received& r : captures) {
      Dispatch(model::BOARD_CAPTURE, modeltest::CapturePayload(r.frame, {.rssi = r.rssi, .signal = r.signal}));
    }
  }
  const std::map<std::string, Expected> aps = ExpectedAccessPoints(GetParam().file);
  EXPECT_EQ(aps.size(), GetParam().accessPoints);
  EXPECT_EQ(AccessPointsIn(table), aps);
  // A beacon announcing another channel (aircrack-ng_test1's only one) keeps every data frame out.
  EXPECT_EQ(static_cast<size_t>(table.CountRecords()) > aps.size(), GetParam().stations);
}

INSTANTIATE_TEST_SUITE_P(
    Captures, PcapReplay,
    testing::Values(ReplayCase{"beacons", "ssid-logger_beacons", 19, false},
                    ReplayCase{"ten_packets", "libtrace_10_packets_radiotap", 1, false},
                    ReplayCase{"handshakes", "aircrack-ng_test1", 0, false}, ReplayCase{"wep", "aircrack-ng_zn2i", 1, true},
                    ReplayCase{"probes", "tcpdump_ieee802.11_exthdr", 0, false},
                    ReplayCase{"stbc", "tcpdump_ieee802.11_rx-stbc", 0, false}),
    modeltest::CaseName());

// The same capture played by the virtual board program over a pseudo-terminal, received by the
// board link and the receive loop as in the analyzer.
class BoardSimReplay : public testing::Test {
 protected:
  ~BoardSimReplay() override {
    if (loop) loop->RequestStop();
    if (receiveThread.joinable()) receiveThread.join();
    state.Commands().AttachLink(nullptr);
    link.reset();
  }

  // Starts the board on the capture; true once its device can be opened.
  bool StartBoard(const std::string& file) {
    const std::string capture = std::string(KQ3_TESTDATA_DIR "/pcap/") + file + ".pcap";
    const std::string device = (folder.Path() / "board").string();
    board = std::make_unique<kq3test::BackgroundProgram>(
        kq3test::ProgramPath("kq3-boardsim"),
        std::vector<std::string>{"--link", device, "--pcap", capture, "--fast", "--unpaced", "--host-log",
                                 HostLogPath().string()});
    if (!board->Running()) return false;
    if (!WaitFor([&] { return std::filesystem::exists(device); })) return false;
    link = std::make_unique<boardlink::BoardLink>(boardlink::BoardLinkSettings{device, {}, 0});
    state.Commands().AttachLink(link.get());
    loop = std::make_unique<boardlink::ReceiveLoop>(*link, sink, state.Link().decoderState, clock);
    receiveThread = std::thread([this] { loop->ReceiveThreadProc(); });
    return link->IsPortOpen();
  }

  std::filesystem::path HostLogPath() const { return folder.Path() / "host.jsonl"; }

  // How many host messages of each type the board received, from its log.
  std::map<int, int> HostMessageCounts() const {
    std::map<int, int> counts;
    std::ifstream in(HostLogPath());
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
      if (!entry.is_discarded() && entry["type"].is_number()) ++counts[entry["type"].get<int>()];
    }
    return counts;
  }

  // Polls a condition until it holds; the deadline only ends a broken run.
  template <class Condition>
  static bool WaitFor(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  kq3test::TempFolder folder;
  modeltest::RecordingWindow window;
  model::ApTable table;
  model::ReceiverState state{&window, &table};
  model::DispatchingSink sink{state};
  sys::Clock clock;
  std::unique_ptr<kq3test::BackgroundProgram> board;
  std::unique_ptr<boardlink::BoardLink> link;
  std::unique_ptr<boardlink::ReceiveLoop> loop;
  std::thread receiveThread;
};

TEST_F(BoardSimReplay, OneHandshakeThenRealBeaconsFillTheTable) {
  const std::map<std::string, Expected> expected = ExpectedAccessPoints("ssid-logger_beacons");
  ASSERT_EQ(expected.size(), 19u);
  ASSERT_TRUE(StartBoard("ssid-logger_beacons"));
  state.RequestFirmwareVersion();  // the board starts its replay at the first host message
  const bool filled = WaitFor([&] { return AccessPointsIn(table).size() >= expected.size(); });
  loop->RequestStop();
  receiveThread.join();
  EXPECT_TRUE(filled);
  EXPECT_EQ(AccessPointsIn(table), expected);
  char serial[model::BOARD_TEXT_SIZE];
  state.GetSerialNumber(serial);
  EXPECT_STRNE(serial, "XXXXXX");  // the handshake ran
  // The handshake sent exactly one message of each of its three types, and nothing else.
  ASSERT_TRUE(WaitFor([&] { return HostMessageCounts().count(8) == 1; }));
  EXPECT_EQ(HostMessageCounts(), (std::map<int, int>{{1, 1}, {2, 1}, {8, 1}}));
}

}  // namespace
