#include "original_frames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace logtest {

using nlohmann::json;

namespace {

// A field of an original frame; null when the file leaves it out (ssid_hex of frames without SSID).
const json& Get(const json& frame, const char* key) {
  static const json NONE;
  const auto it = frame.find(key);
  return it == frame.end() ? NONE : *it;
}

constexpr uint32_t RADIOTAP_PRESENT_RATE = 1u << 2;
constexpr double MAX_SIGNAL_MBPS = 25.5;

// The rate the board reports: only a Rate field names one (an MCS-only frame gets SIGNAL 0, no
// rate), and a rate beyond the SIGNAL byte's 25.5 Mbit/s is held there.
std::string ExpectedRate(const json& original) {
  const json& present = Get(original, "radiotap.present.word");
  if (present.is_null() || (present[0].get<uint32_t>() & RADIOTAP_PRESENT_RATE) == 0) return "";
  if (Get(original, "radiotap.datarate").get<double>() > MAX_SIGNAL_MBPS) return "25.5";
  return AsField(Get(original, "radiotap.datarate"));
}

}  // namespace

const std::vector<std::string> EXPORT_FIELDS = {
    "frame.time_epoch",      "radiotap.dbm_antsignal", "radiotap.datarate", "radiotap.channel.freq",
    "radiotap.flags.badfcs", "wlan.fc.type",           "wlan.fc.subtype",   "wlan.ra",
    "wlan.ta",               "wlan.bssid",             "wlan.ssid",         "wlan.ds.current_channel",
    "wlan.fixed.capabilities.privacy"};

std::vector<json> HeardOriginals(const std::string& name, size_t* sentByCapturer) {
  std::ifstream file(KQ3_TESTDATA_DIR "/pcap/" + name + ".expected.json");
  const json expected = json::parse(file);
  std::vector<json> heard;
  for (const json& o : expected["frames"]) {
    if (!Get(o, "radiotap.dbm_antsignal").is_null()) heard.push_back(o);
  }
  if (sentByCapturer != nullptr) *sentByCapturer = expected["frames"].size() - heard.size();
  return heard;
}

std::string AsField(const json& v) {
  if (v.is_null()) return "";
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number_float()) {
    std::ostringstream out;
    out << v.get<double>();
    return out.str();
  }
  return v.dump();
}

bool SameFrame(const json& original, const TsharkFrame& exported) {
  return AsField(Get(original, "wlan.ta")) == exported.at("wlan.ta") &&
         AsField(Get(original, "wlan.ra")) == exported.at("wlan.ra") &&
         AsField(Get(original, "wlan.fc.type")) == exported.at("wlan.fc.type") &&
         AsField(Get(original, "wlan.fc.subtype")) == exported.at("wlan.fc.subtype");
}

void ExpectSameAsOriginal(const TsharkFrame& e, const json& o, const std::string& where) {
  EXPECT_TRUE(SameFrame(o, e)) << where << " exported as " << e.at("wlan.ta") << " > " << e.at("wlan.ra");
  EXPECT_EQ(e.at("wlan.bssid"), AsField(Get(o, "wlan.bssid"))) << where;
  EXPECT_EQ(e.at("wlan.ssid"), AsField(Get(o, "wlan.ssid_hex"))) << where;
  EXPECT_EQ(e.at("wlan.ds.current_channel"), AsField(Get(o, "wlan.ds.current_channel"))) << where;
  EXPECT_EQ(e.at("wlan.fixed.capabilities.privacy"), AsField(Get(o, "wlan.fixed.capabilities.privacy"))) << where;
  EXPECT_EQ(e.at("radiotap.dbm_antsignal"), AsField(Get(o, "radiotap.dbm_antsignal")[0])) << where;
  EXPECT_EQ(e.at("radiotap.datarate"), ExpectedRate(o)) << where;
  EXPECT_EQ(e.at("radiotap.channel.freq"), AsField(Get(o, "radiotap.channel.freq"))) << where;
  // The board clears frameValid for a frame flagged bad or whose FCS does not match.
  const bool damaged = Get(o, "radiotap.flags.badfcs") == 1 || Get(o, "wlan.fcs.status") == 0;
  EXPECT_EQ(e.at("radiotap.flags.badfcs"), damaged ? "1" : "0") << where;
}

}  // namespace logtest
