// kq3log db locate: where each access point of the selection stands, for every one heard at
// FEWEST_PLACES places or more with a position, from the survey's observations (ap_locator.h).
#pragma once

#include <string>
#include <vector>

#include "kq3log/db/ap_locator.h"
#include "kq3log/db/result_table.h"
#include "kq3log/db/survey_db.h"
#include "kq3log/db/survey_filter.h"
#include "platform/sys/result.h"

namespace kq3db {

struct LocatedAccessPoint {
  std::string address, ssid, protection;
  int64_t channel = 0;
  double latitude = 0, longitude = 0;                  // the fit
  double centroidLatitude = 0, centroidLongitude = 0;  // the weighted centroid
  ApEstimate estimate;                                 // in metres around the centroid
};

// Every access point of the filter's observations that can be placed, by address.
sys::Result<std::vector<LocatedAccessPoint>> LocateAccessPoints(SurveyDb& db, const SurveyFilter& filter);

// The same as a table: address, ssid, channel, observations, places, latitude, longitude,
// error_major_m, error_minor_m, error_bearing_deg, exponent, level_1m_dbm, centroid_latitude,
// centroid_longitude.
ResultTable LocatedTable(const std::vector<LocatedAccessPoint>& located);

// The 95 % ellipse's outline in degrees, `points` around.
std::vector<std::pair<double, double>> EllipseOutline(const LocatedAccessPoint& ap, int points);

}  // namespace kq3db
