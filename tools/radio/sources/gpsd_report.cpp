#include "sources/gpsd_report.h"

#include <gps.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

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

std::optional<boardsim::GpsFix> GpsdReportReader::Read(std::string_view line) {
  // gps_unpack wants a writable, terminated string; it reads nothing that is not JSON.
  if (line.empty() || line.front() != '{') return std::nullopt;
  std::string text(line);
  data_->set = 0;
  if (gps_unpack(text.data(), data_.get()) != 0) {
    ++unparsed_;
    return std::nullopt;
  }
  const gps_fix_t& fix = data_->fix;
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

  boardsim::GpsFix out;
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
  out.fixCode = fix.mode == MODE_3D ? boardsim::GpsFixCode::Fix3d : boardsim::GpsFixCode::Fix2d;
  out.idTag = GPSD_ID_TAG;
  ++fixes_;
  return out;
}

}  // namespace radio
