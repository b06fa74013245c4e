// Which part of the survey a question or a map is about: some walks, one unit's, a time, an area,
// and one address, network name or channel. Every condition travels as a bound parameter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kq3log/db/survey_db.h"
#include "kq3log/picture/map_canvas.h"
#include "platform/sys/result.h"

namespace kq3db {

struct MapSelection {
  enum class Kind { All, Address, Ssid, Channel };
  Kind kind = Kind::All;
  std::string text;  // the MAC text or the SSID
  int channel = 0;
};

struct SurveyFilter {
  std::vector<std::string> walks;  // walk keys, or their first digits
  std::string unit;
  std::optional<int64_t> since, until;  // seconds since 1970, the analyzer's clock read as UTC
  std::optional<kq3map::GeoBox> box;
  MapSelection selection;

  bool Narrows() const { return !walks.empty() || !unit.empty() || since || until || box; }
};

// "02A0B1C2D3E4", "SSID \"CORP\"", "channel 6", "all access points".
std::string SelectionText(const MapSelection& selection);

// " AND ..." on observations `o` joined with their walk `w`; the values are appended to `params`.
std::string ObservationConditions(const SurveyFilter& filter, std::vector<Value>& params);
// The same without the address, network and channel: which observations of the walks, times and
// area count.
std::string PlaceConditions(const SurveyFilter& filter, std::vector<Value>& params);

// 2026-06-15, 2026-06-15T09:30, 2026-06-15T09:30:00 or 2026-06-15T09:30:00Z: UTC seconds.
sys::Result<int64_t> ParseUtcTime(const std::string& text);
// SOUTH,WEST,NORTH,EAST in degrees.
sys::Result<kq3map::GeoBox> ParseBox(const std::string& text);

}  // namespace kq3db
