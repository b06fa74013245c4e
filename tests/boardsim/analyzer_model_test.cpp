// The virtual board and the analyzer's own data model in one loop: the scene must come out in the
// analyzer's tables as the scenario describes it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "analyzer_loop.h"
#include "boardsim/engine/board_engine.h"
#include "boardsim/replay/pcap_replay.h"
#include "boardsim/scene/default_scenario.h"
#include "gps/gps_state.h"
#include "model/receiver_state.h"

namespace boardsim {
namespace {

// The scene's engine on the board's end of the loop.
class EngineLoop {
 public:
  // The engine is declared before the loop because the loop keeps a reference to it. The fixed
  // seed 1 makes the scene's random choices repeat from run to run.
  explicit EngineLoop(const Scenario& scenario, ReplaySettings replay = {})
      : engine_(scenario, EngineSettings{1, 1781000000}, std::move(replay)), loop_(engine_) {}

  model::ReceiverState& State() { return loop_.State(); }
  const gps::GpsState& Gps() const { return loop_.Gps(); }
  BoardEngine& Engine() { return engine_; }
  void Run(boardkit::SimMillis ms) { loop_.Run(ms); }
  std::map<std::string, Heard> Table() { return loop_.Table(); }

 private:
  BoardEngine engine_;
  AnalyzerLoop loop_;
};

std::string MacText(const MacAddress& mac) {
  // Twelve hex digits and the terminating null. The analyzer's table is keyed by this form, upper
  // case without colons.
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

TEST(AnalyzerLoop, HandshakeCompletesThroughTheAnalyzersDispatcher) {
  EngineLoop loop(DefaultScenario());
  loop.State().RequestFirmwareVersion();
  // Only the firmware version is asked for above; the serial number and the finished handshake
  // must follow from the messages the loop carries both ways during these 200 ms.
  loop.Run(200);
  char text[model::BOARD_TEXT_SIZE];
  loop.State().GetFirmwareVersion(text);
  EXPECT_STREQ(text, "3.61");
  loop.State().GetSerialNumber(text);
  EXPECT_STREQ(text, "VB0042");
  EXPECT_TRUE(loop.Engine().HandshakeDone());
}

TEST(AnalyzerLoop, OneChannelFillsTheTableWithThatChannelsNetworks) {
  const Scenario scenario = DefaultScenario();
  EngineLoop loop(scenario);
  EXPECT_EQ(loop.State().RequestChannelChange(6, 1), 0);  // as the station list does
  loop.Run(15000);
  EXPECT_EQ(loop.State().Measured().tunedChannel.load(), 6);
  const auto table = loop.Table();
  for (const AccessPoint& ap : scenario.accessPoints) {
    const auto it = table.find(MacText(ap.mac));
    // Networks on other channels must be absent as well, even if the board hears a neighbour's
    // beacons, because the analyzer ignores a beacon that names another channel than the tuned
    // one.
    if (ap.channel != 6 || ap.ssid == "FREE-WIFI") {  // the rogue comes after a minute
      EXPECT_EQ(it, table.end()) << ap.ssid;
      continue;
    }
    ASSERT_NE(it, table.end()) << ap.ssid;
    // The analyzer blanks the SSID when an access point's latest beacon came damaged.
    EXPECT_TRUE(it->second.ssid == ap.ssid || it->second.ssid.empty()) << ap.ssid;
    EXPECT_EQ(it->second.channel, 6);
    EXPECT_EQ(it->second.privacy, ap.privacy ? 1 : 0) << ap.ssid;
    EXPECT_EQ(it->second.kind, 1);
    // The level may swing by the access point's own drift depth, with 6 dB more for other
    // variation. At -50 dBm and a depth of 3, readings from -59 to -41 pass.
    EXPECT_NEAR(it->second.rssi, ap.levelDbm, ap.drift.depthDb + 6.0) << ap.ssid;
  }
  int stations = 0;
  // Kind 2 marks a station, as kind 1 marks an access point; each match adds one.
  for (const auto& [mac, heard] : table) stations += heard.kind == 2;
  EXPECT_GE(stations, 2);
  EXPECT_GT(loop.State().Measured().beaconFrames.load(), 20u);
  EXPECT_GT(loop.State().Measured().dataFrames.load(), 20u);
  EXPECT_GT(loop.State().Measured().controlFrames.load(), 0u);
}

TEST(AnalyzerLoop, ScanFindsEveryNetworkOnItsOwnChannelAndTheRogueLater) {
  const Scenario scenario = DefaultScenario();
  EngineLoop loop(scenario);
  EXPECT_EQ(loop.State().SetBoardMode(4), 0);
  // A hop lasts about 300 ms, so a round of 14 channels takes about 4.2 s and this run covers
  // roughly seven rounds, all before the rogue appears at one minute.
  loop.Run(30000);
  auto table = loop.Table();
  const std::string rogue = MacText(*ParseMacAddress("06:de:ad:be:ef:01"));
  EXPECT_EQ(table.count(rogue), 0u);
  int named = 0;
  for (const AccessPoint& ap : scenario.accessPoints) {
    if (MacText(ap.mac) == rogue) continue;
    const auto it = table.find(MacText(ap.mac));
    ASSERT_NE(it, table.end()) << ap.ssid;
    EXPECT_EQ(it->second.channel, ap.channel) << ap.ssid;
    // A damaged latest beacon leaves the SSID blank; a hidden network never shows one.
    EXPECT_TRUE(it->second.ssid.empty() || (!ap.hiddenSsid && it->second.ssid == ap.ssid)) << ap.ssid;
    // Blank names are tolerated one by one above, so this total is what catches an analyzer that
    // leaves too many of them blank.
    named += !it->second.ssid.empty();
  }
  EXPECT_GE(named, 8);
  // Brings the loop to about 70 s, past the rogue's appearance and with time for the scan to reach
  // its channel again.
  loop.Run(40000);
  table = loop.Table();
  ASSERT_EQ(table.count(rogue), 1u);
  EXPECT_EQ(table[rogue].ssid, "FREE-WIFI");
  EXPECT_EQ(table[rogue].privacy, 0);
}

TEST(AnalyzerLoop, SpectraCountersAndGpsReachTheAnalyzer) {
  EngineLoop loop(DefaultScenario());
  EXPECT_EQ(loop.State().SetBoardMode(6), 0);
  loop.Run(2000);
  const model::BandSpectrum band = loop.State().ReadBandSweep();
  // Channel 6's busiest access point sits at -42 dBm; the band's top end is only noise.
  const std::size_t centre6 = static_cast<std::size_t>((2437 - 2401) * 273 / 94);
  // Samples are in 1/256 dBm, so -60 dBm is stored as -15360. Index 272 below is the last sample
  // of the band.
  EXPECT_GT(band.samples[centre6] / 256, -60);
  EXPECT_LT(band.samples[272] / 256, -85);

  EXPECT_EQ(loop.State().RequestChannelChange(11, 2), 0);
  loop.Run(2000);
  const model::ChannelSpectrum channel = loop.State().ReadChannelSweep();
  EXPECT_EQ(channel.channel, 11);
  EXPECT_GT(channel.samples[32] / 256, -70);

  EXPECT_EQ(loop.State().SetBoardMode(9), 0);
  // At about 200 ms a hop, one round of 14 channels takes 2.8 s, so channel 6 is visited at least
  // once.
  loop.Run(4000);
  // The first index is the rate, with 3 standing for 11 Mbit/s, and the second is the channel.
  EXPECT_GT(loop.State().Measured().airtime[3][6].load(), 0u) << "11 Mbit/s traffic on channel 6";

  EXPECT_TRUE(loop.Gps().present.load());
  EXPECT_NEAR(loop.Gps().latitude.load(), 52.37403, 1e-4);
  EXPECT_NEAR(loop.Gps().longitude.load(), 4.88969, 1e-4);
}

// A real capture replayed into the analyzer: every network whose beacon announces the channel it
// was received on ends up in the table with the capture's SSID, privacy and level.
TEST(AnalyzerLoop, ReplayedBeaconsLandInTheTable) {
  const std::string base = std::string(KQ3_TESTDATA_DIR) + "/pcap/ssid-logger_beacons";
  PcapLoad load = LoadPcapReplay(base + ".pcap", 1);
  ASSERT_TRUE(load) << load.Reason();
  ReplaySettings replay;
  replay.frames = load->frames;
  replay.fast = true;
  Scenario quiet;
  // With both noise periods at zero the line adds no disturbance of its own, which the exact
  // comparisons of SSID and level below depend on.
  quiet.lineNoise = {0, 0};
  EngineLoop loop(quiet, std::move(replay));
  loop.State().RequestFirmwareVersion();
  loop.Run(20000);
  const auto table = loop.Table();

  std::ifstream in(base + ".expected.json");
  const nlohmann::json expected = nlohmann::json::parse(in);
  // Channels 1 to 13 lie 5 MHz apart: 2412 gives 1 and 2437 gives 6. Channel 14 breaks the
  // pattern, since 2484 would come out as 15.
  auto channelOf = [](int mhz) { return mhz == 2484 ? 14 : (mhz - 2407) / 5; };
  int checked = 0;
  for (const auto& bss : expected["bssids"]) {
    std::string mac = bss["bssid"].get<std::string>();
    std::erase(mac, ':');
    // The cast matters because toupper is undefined for negative values, which a plain char may
    // hold.
    for (char& c : mac) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool onItsChannel = bss["ds_channel"][0].get<int>() == channelOf(bss["rx_freq_mhz"][0].get<int>());
    const auto it = table.find(mac);
    if (!onItsChannel) {
      EXPECT_EQ(it, table.end()) << mac << ": heard off its channel, so the analyzer ignores it";
      continue;
    }
    ASSERT_NE(it, table.end()) << mac;
    const std::string ssid = bss["ssid"][0].get<std::string>();
    // The analyzer's text ends at the first null byte, so the expected name is cut there too.
    // Without a null, find returns npos and substr keeps the whole name.
    EXPECT_EQ(it->second.ssid, ssid.substr(0, ssid.find('\0'))) << mac;
    EXPECT_EQ(it->second.privacy, bss["privacy"][0].get<int>()) << mac;
    EXPECT_EQ(it->second.rssi, bss["signal_dbm_max"].get<int>()) << mac;
    EXPECT_EQ(it->second.channel, bss["ds_channel"][0].get<int>()) << mac;
    ++checked;
  }
  // Pins the number of networks compared, so the test cannot pass by skipping them as off-channel.
  EXPECT_EQ(checked, 19);
}

}  // namespace
}  // namespace boardsim
