#include "radio/sources/gpsd_report.h"

#include <gps.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

// libgps's parser of one JSON report. libgps exports it but declares it only in gpsd's own
// gps_json.h, which Debian does not install. Its public wrapper, gps_unpack, loops over the
// reports of a buffer and never returns when a report holds, inside an array, an object with a
// "class" of its own ({"class":"TPV","x":[{"class":"SKY"}]}): one line from anything that answers
// on gpsd's port would stop kq3-radio. gpsd sends one report per line, so one call per line it is.
extern "C" int libgps_json_unpack(const char* buf, struct gps_data_t* gpsdata, const char** end);

namespace radio {
namespace {

constexpr int RECEIVER_CHANNELS = 12;
// What a height can be on or above the earth; gpsd's JSON can say anything.
constexpr double LOWEST_HEIGHT_M = -20000.0;
constexpr double HIGHEST_HEIGHT_M = 1e7;

double FiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

GpsdReportReader::GpsdReportReader() : data_(std::make_unique<gps_data_t>()) {
  std::memset(data_.get(), 0, sizeof(gps_data_t));
  gps_clear_fix(&data_->fix);
}

GpsdReportReader::~GpsdReportReader() = default;

std::optional<boardkit::GpsFix> GpsdReportReader::Read(std::string_view line) {
  if (line.empty() || line.front() != '{') return std::nullopt;
  const std::string text(line);  // terminated, as libgps wants it
  data_->set = 0;
  const char* end = nullptr;
  if (libgps_json_unpack(text.c_str(), data_.get(), &end) != 0) {
    ++unparsed_;
    return std::nullopt;
  }
  const gps_fix_t& fix = data_->fix;
  if ((data_->set & MODE_SET) && fix.mode != MODE_2D && fix.mode != MODE_3D) {
    ++noFixReports_;
    return std::nullopt;
  }
  constexpr gps_mask_t NEEDED = MODE_SET | TIME_SET | LATLON_SET;
  if ((data_->set & NEEDED) != NEEDED) return std::nullopt;
  if (fix.mode != MODE_2D && fix.mode != MODE_3D) return std::nullopt;
  if (!std::isfinite(fix.latitude) || !std::isfinite(fix.longitude) || std::abs(fix.latitude) > 90.0 ||
      std::abs(fix.longitude) > 180.0 || fix.time.tv_sec <= 0) {
    return std::nullopt;
  }
  const std::time_t seconds = fix.time.tv_sec;
  std::tm utc{};
  if (!gmtime_r(&seconds, &utc) || utc.tm_year + 1900 > 9999) return std::nullopt;

  boardkit::GpsFix out;
  out.year = utc.tm_year + 1900;
  out.month = utc.tm_mon + 1;
  out.day = utc.tm_mday;
  out.hour = utc.tm_hour;
  out.minute = utc.tm_min;
  out.second = std::min(utc.tm_sec, 59);
  out.nanoseconds = static_cast<std::uint32_t>(std::clamp(fix.time.tv_nsec, 0L, 999999999L));
  out.latitudeDeg = fix.latitude;
  out.longitudeDeg = fix.longitude;
  out.heightM = std::clamp(FiniteOr(fix.altHAE, FiniteOr(fix.altMSL, 0.0)), LOWEST_HEIGHT_M, HIGHEST_HEIGHT_M);
  out.speedMps = FiniteOr(fix.speed, 0.0);
  out.headingDeg = FiniteOr(fix.track, 0.0);
  out.visibleSatellites = std::clamp(data_->satellites_visible, 0, 255);
  out.trackedSatellites = std::clamp(data_->satellites_used, 0, RECEIVER_CHANNELS);
  out.fixCode = fix.mode == MODE_3D ? boardkit::GpsFixCode::Fix3d : boardkit::GpsFixCode::Fix2d;
  out.idTag = GPSD_ID_TAG;
  ++fixes_;
  return out;
}

}  // namespace radio
