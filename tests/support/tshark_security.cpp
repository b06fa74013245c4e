/*
 * Turns a table of decoded security fields into one protection name per frame number. Each row is
 * split at its tabs, and the checks run from the weakest protection to the strongest, each
 * overwriting the name before it.
 */
#include "support/tshark_security.h"

#include <fstream>
#include <set>
#include <vector>

namespace kq3test {
namespace {

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1) {
    fields.push_back(line.substr(start, at - start));
  }
  // The last field is added even when empty, so a row ending in a tab still has its final column.
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

std::map<int, std::string> TsharkProtection(const std::string& captureName) {
  static const std::set<std::string> kWpa3KeyManagement = {"8", "9", "12", "13", "18", "24", "25"};
  std::map<int, std::string> protection;
  std::ifstream in(std::string(KQ3_TESTDATA_DIR "/pcap/") + captureName + ".security.tsv");
  std::string line;
  if (!std::getline(in, line)) return protection;  // the header
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Split(line, '\t');
    // Column 6 is read below, so a shorter row is skipped.
    if (f.size() < 7) continue;
    std::string name = f[2] == "1" ? "WEP" : "";
    if (!f[6].empty()) name = "WPA";
    if (!f[3].empty()) {
      name = "WPA2";
      for (const std::string& akm : Split(f[5], ',')) {
        if (kWpa3KeyManagement.count(akm) != 0) name = "WPA3";
      }
    }
    protection[std::stoi(f[0])] = name;
  }
  return protection;
}

}  // namespace kq3test
