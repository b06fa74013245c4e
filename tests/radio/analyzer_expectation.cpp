/*
 * Replays tshark's rows in capture order and builds the expected station records and counters in
 * one pass. The tuned channel and the channel last announced by a beacon carry over from row to
 * row, so reordering or dropping rows changes the result. Small helpers turn the text fields into
 * numbers, MAC text, SSIDs and rate indexes first.
 */
#include "radio/analyzer_expectation.h"

#include <cctype>
#include <cstdlib>

namespace radiotest {
namespace {

int Number(const std::string& text, int otherwise = 0) { return text.empty() ? otherwise : std::atoi(text.c_str()); }

// The first of a list of values ("-86,-91,-87"): radiotap's first antenna signal is the combined one.
int FirstNumber(const std::string& text) { return Number(text.substr(0, text.find(','))); }

// The analyzer's SSID text ends at the first zero byte (a hidden network sends zeros).
std::string Ssid(const std::string& hex) {
  std::string text;
  // Stops at 32 characters, the longest SSID, and ignores an odd trailing digit.
  for (std::size_t i = 0; i + 1 < hex.size() && text.size() < 32; i += 2) {
    const char c = static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    if (c == 0) break;
    text += c;
  }
  return text;
}

// A frame whose radiotap header has TX flags was sent by the capturing interface, not heard.
bool SentByTheCapturer(const TsharkRow& row) {
  constexpr unsigned long TX_FLAGS_BIT = 1ul << 15;
  return (std::strtoul(row.at("radiotap.present.word").c_str(), nullptr, 16) & TX_FLAGS_BIT) != 0;
}

}  // namespace

std::string MacText(const std::string& colons) {
  std::string text;
  for (char c : colons) {
    if (c != ':') text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

int RateIndexOfMbps(const std::string& mbps) {
  if (mbps == "1") return 0;
  if (mbps == "2") return 1;
  if (mbps == "5.5") return 2;
  if (mbps == "11") return 3;
  return 4;
}

std::uint32_t CaptureFrameBytes(const TsharkRow& row) {
  // frame.len counts the radiotap header and any FCS, so both come off: length 100 with a 24-byte
  // header and an FCS gives 4 + 100 - 24 - 4 = 76.
  const int fcs = row.at("radiotap.flags.fcs") == "1" ? 4 : 0;
  return static_cast<std::uint32_t>(4 + Number(row.at("frame.len")) - Number(row.at("radiotap.length")) - fcs);
}

ExpectedAnalyzer ExpectFromTshark(const std::vector<TsharkRow>& rows) {
  ExpectedAnalyzer e;
  int tuned = 1;
  int dsChannel = 0;
  for (const TsharkRow& row : rows) {
    const int frequency = Number(row.at("radiotap.channel.freq"));
    if (frequency > 4000 || SentByTheCapturer(row)) continue;  // the board never hears these
    // A row without a channel from 1 to 14 keeps the previous one, which also keeps the array
    // index in range.
    if (const int channel = Number(row.at("wlan_radio.channel")); channel >= 1 && channel <= 14) tuned = channel;
    ++e.frames;
    ++e.channelFrames[tuned];
    const int type = Number(row.at("wlan.fc.type"));
    const int subtype = Number(row.at("wlan.fc.subtype"));
    // An empty status passes as valid; only an explicit failure makes a frame damaged.
    const bool valid = row.at("wlan.fcs.status") != "0" && row.at("radiotap.flags.badfcs") != "1";
    const std::string mac = MacText(row.at("wlan.ta"));
    const int rssi = FirstNumber(row.at("radiotap.dbm_antsignal"));
    const int rate = RateIndexOfMbps(row.at("radiotap.datarate"));
    bool counted = false;
    if (type == 0) {
      ++e.managementFrames;
      if (subtype == 11) ++e.authFrames;
      if (subtype == 12) ++e.deauthFrames;
      if (subtype == 8) {
        ++e.beaconFrames;
        if (valid && !row.at("wlan.ds.current_channel").empty()) dsChannel = Number(row.at("wlan.ds.current_channel"));
        // A damaged beacon adds no record, but it overwrites a known one, leaving its SSID empty.
        if (dsChannel == tuned && (valid || e.records.count(mac))) {
          ExpectedRecord& r = e.records[mac];
          r = {valid ? Ssid(row.at("wlan.ssid")) : "", dsChannel, Number(row.at("wlan.fixed.capabilities.privacy")), rssi, 1};
          counted = true;
        }
      }
    } else if (type == 1) {
      ++e.controlFrames;
    } else if (type == 2) {
      ++e.dataFrames;
      if (dsChannel == tuned && !mac.empty()) {
        // A known sender keeps its SSID and kind, so an access point that sends data stays kind 1.
        if (auto found = e.records.find(mac); found != e.records.end()) {
          found->second.rssi = rssi;
          found->second.channel = dsChannel;
          counted = true;
        } else if (valid) {
          e.records[mac] = {"", dsChannel, 0, rssi, 2};
          counted = true;
        }
      }
    } else {
      ++e.reservedFrames;
    }
    // Only frames that touched a record add air time: 76 bytes at "11" on channel 6 add 760 to
    // airtime[3][6].
    if (counted) e.airtime[rate][tuned] += 10 * CaptureFrameBytes(row);
  }
  return e;
}

}  // namespace radiotest
