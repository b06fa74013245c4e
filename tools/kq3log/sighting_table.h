// Access point sightings for the map exports: beacons and probe responses that arrived intact,
// sent by the network's own address, and what each says about its network.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "logreader/dot11_summary.h"
#include "logreader/gps_fix.h"
#include "logreader/log_context.h"
#include "logreader/log_reader.h"

namespace kq3log {

struct Sighting {
  logreader::MacAddress bssid{};
  std::string ssid;  // bytes as announced
  int channel = 0;   // announced in the DS Parameter Set, else the one the board was on
  logreader::Security security = logreader::Security::Open;
  std::string authMode;  // the suites, as WiGLE writes them ("[WPA2-PSK-CCMP][ESS]")
  int bestRssiDbm = 0;
  logreader::GpsFix position;  // where the strongest frame was heard
};

// Reads an access point sighting out of a record; empty for anything else.
struct HeardNetwork {
  logreader::MacAddress bssid{};
  std::string ssid;
  int channel = 0;
  logreader::Security security = logreader::Security::Open;
  std::string authMode;
  int rssiDbm = 0;
};
std::optional<HeardNetwork> NetworkHeardIn(const logreader::LogRecord& record, const logreader::LogContext& context);

// One entry per access point, in the order they were first heard; an entry keeps the strongest
// frame's level and position and the latest name, channel and security.
class SightingTable {
 public:
  void Add(const HeardNetwork& heard, const logreader::GpsFix& position);
  const std::vector<Sighting>& Entries() const { return entries_; }
  void Clear();

 private:
  std::vector<Sighting> entries_;
  std::map<logreader::MacAddress, size_t> index_;
};

}  // namespace kq3log
