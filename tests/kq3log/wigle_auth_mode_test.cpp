// The WiGLE export's AuthMode column for the real beacons of tests/data/pcap, against what tshark
// reads in the same frames' security elements: "[WPA2-PSK-CCMP][ESS]" for a WPA2 network whose RSN
// element offers PSK with CCMP, a "[WPA-...]" part exactly when the WPA element is there, "[WEP]"
// for the Privacy bit alone. The log tools and the station list name the protection alike.
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "logreader/dot11_summary.h"
#include "model/announced_security.h"
#include "support/tshark_security.h"

namespace {

// One line of a capture's .security.tsv. The suite lists are comma-separated type numbers, and an
// empty version means that the frame lacks that element.
struct TsharkRow {
  bool privacy = false;
  std::string rsnVersion, ciphers, akms, wpaVersion;
};

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  // getline drops an empty last part, so it is added back: "a," gives "a" and "". Columns keep
  // their places even when the last ones are empty.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

std::map<int, TsharkRow> ReadRows(const std::string& name) {
  std::ifstream in(std::string(KQ3_TESTDATA_DIR "/pcap/") + name + ".security.tsv");
  std::map<int, TsharkRow> rows;
  std::string line;
  // Skips the line of column names, which std::stoi could not parse.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> f = Split(line, '\t');
    // Pads short rows, so the indexes up to 6 below are valid.
    f.resize(7);
    rows[std::stoi(f[0])] = {f[2] == "1", f[3], f[4], f[5], f[6]};
  }
  return rows;
}

// The names WiGLE's files use for the suite types tshark prints, in the export's order.
std::string Names(const std::string& types, const std::vector<std::pair<std::string, std::string>>& order) {
  // The outer loop runs over `order`, so the result follows the export's order and not the
  // frame's: cipher types "2,4" give "CCMP+TKIP". Types missing from `order` are left out.
  const std::vector<std::string> listed = Split(types, ',');
  std::string text;
  for (const auto& [type, name] : order) {
    for (const std::string& t : listed) {
      if (t != type) continue;
      if (!text.empty()) text += '+';
      text += name;
    }
  }
  return text;
}

// For key management type 2, cipher type 4 and protocol "WPA2" this gives "[WPA2-PSK-CCMP]".
std::string ExpectedRsnPart(const TsharkRow& row, const std::string& protocol) {
  const std::string akms = Names(row.akms, {{"2", "PSK"}, {"1", "EAP"}, {"4", "FT/PSK"}, {"3", "FT/EAP"},
                                            {"6", "PSK-SHA256"}, {"5", "EAP-SHA256"}, {"8", "SAE"}});
  const std::string ciphers = Names(row.ciphers, {{"10", "CCMP-256"}, {"9", "GCMP-256"}, {"4", "CCMP"},
                                                  {"8", "GCMP"}, {"2", "TKIP"}});
  return "[" + protocol + "-" + akms + "-" + ciphers + "]";
}

class WigleAuthMode : public testing::TestWithParam<std::string> {};

TEST_P(WigleAuthMode, AgreesWithTsharksReadingOfEveryNetworkFrame) {
  const std::string name = GetParam();
  const std::map<int, TsharkRow> rows = ReadRows(name);
  const std::map<int, std::string> protection = kq3test::TsharkProtection(name);
  ASSERT_FALSE(rows.empty()) << name;
  std::ifstream expectedFile(std::string(KQ3_TESTDATA_DIR "/pcap/") + name + ".expected.json");
  const nlohmann::json frames = nlohmann::json::parse(expectedFile)["frames"];

  char error[PCAP_ERRBUF_SIZE];
  pcap_t* pcap = pcap_open_offline((std::string(KQ3_TESTDATA_DIR "/pcap/") + name + ".pcap").c_str(), error);
  ASSERT_NE(pcap, nullptr) << error;
  const bool radiotap = pcap_datalink(pcap) == DLT_IEEE802_11_RADIO;
  pcap_pkthdr* header = nullptr;
  const u_char* data = nullptr;
  int networksChecked = 0;
  // Counts every packet from 1, including those skipped by `continue`, because the rows and the
  // protection map are keyed by tshark's frame numbers.
  for (int number = 1; pcap_next_ex(pcap, &header, &data) == 1; ++number) {
    // Bytes 2 and 3 of a radiotap header hold its length, low byte first: 0x18, 0x00 puts the
    // 802.11 frame at byte 24. Other link types start at byte 0.
    size_t start = radiotap && header->caplen >= 4 ? (data[2] | data[3] << 8) : 0;
    size_t end = header->caplen;
    // Drops the four-byte frame check sequence where the flags report one; otherwise the element
    // walk would run into it. The JSON array counts from 0, hence number - 1.
    if (static_cast<size_t>(number - 1) < frames.size() && frames[number - 1]["radiotap.flags.fcs"] == 1) end -= 4;
    if (start >= end) continue;
    const auto frame = logreader::SummarizeDot11(model::ByteReader(data + start, end - start));
    if (!frame || !frame->announcesNetwork) continue;
    // at() throws for a frame without a row, so a gap in the table cannot pass as a network with
    // no security.
    const TsharkRow& row = rows.at(number);
    const std::string authMode = model::WigleAuthMode(frame->announced);
    SCOPED_TRACE(name + " frame " + std::to_string(number) + ": " + authMode);
    // The table leaves unprotected networks empty where SecurityName says "Open".
    EXPECT_EQ(logreader::SecurityName(frame->security),
              protection.at(number).empty() ? std::string("Open") : protection.at(number));
    EXPECT_EQ(authMode.find("[WPA-") != std::string::npos, !row.wpaVersion.empty());
    if (!row.rsnVersion.empty()) {
      // The protection name doubles as the protocol in the bracket. find() is used because a
      // "[WPA-...]" part may stand beside it.
      EXPECT_NE(authMode.find(ExpectedRsnPart(row, protection.at(number))), std::string::npos);
    }
    // The Privacy bit is set for WPA and WPA2 networks too, so it means WEP only when both
    // elements are absent.
    const bool wepOnly = row.privacy && row.rsnVersion.empty() && row.wpaVersion.empty();
    EXPECT_EQ(authMode.find("[WEP]") != std::string::npos, wepOnly);
    EXPECT_EQ(authMode.substr(authMode.size() - 5), "[ESS]");
    // The capture's commonest kind of network, in WiGLE's own words.
    if (name == "ssid-logger_beacons" && number == 23) {
      EXPECT_EQ(authMode, "[WPA2-PSK-CCMP][ESS]");
    }
    ++networksChecked;
  }
  pcap_close(pcap);
  // Without this, a capture whose frames were all skipped would pass with nothing compared.
  EXPECT_GT(networksChecked, 0);
}

INSTANTIATE_TEST_SUITE_P(Captures, WigleAuthMode,
                         testing::Values("ssid-logger_beacons", "aircrack-ng_zn2i", "aircrack-ng_test1",
                                         "libtrace_10_packets_radiotap"),
                         [](const testing::TestParamInfo<std::string>& capture) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "aircrack-ng_zn2i" becomes "aircrack_ng_zn2i".
                           std::string n = capture.param;
                           // The cast matters because isalnum is undefined for negative char
                           // values.
                           for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

}  // namespace
