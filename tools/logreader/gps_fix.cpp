/*
 * Decodes the receiver's fixed-layout record: one length check for the whole record comes before
 * the reads, then big-endian integers are scaled to degrees and metres. Values are decoded
 * whatever the status code says, so HasPosition has to be asked before they are used as a
 * position.
 */
#include "logreader/gps_fix.h"

#include "gps/gps_format.h"
#include "gps/gps_state.h"

namespace logreader {

namespace {
// The filtered height above the ellipsoid, next to the latitude and longitude the analyzer uses.
constexpr size_t GPS_HEIGHT = 39;
constexpr double METRES_PER_CENTIMETRE = 0.01;
}  // namespace

bool GpsFix::HasPosition() const { return gps::IsFix(statusCode); }

std::optional<GpsFix> DecodeGpsFix(const model::ByteReader& body) {
  if (!body.Covers(0, gps::GPS_RECORD_SIZE)) return std::nullopt;
  GpsFix f;
  // The code sits in the upper bits; the shift drops the rest of the byte.
  f.statusCode = static_cast<uint8_t>(body.U8(gps::GPS_STATUS) >> gps::GPS_STATUS_SHIFT);
  f.month = body.U8(gps::GPS_MONTH);
  f.day = body.U8(gps::GPS_DAY);
  f.year = body.U16Be(gps::GPS_YEAR);
  f.hour = body.U8(gps::GPS_HOUR);
  f.minute = body.U8(gps::GPS_MINUTE);
  f.second = body.U8(gps::GPS_SECOND);
  // A degree is 3,600,000 milliarcseconds, so 145,800,000 becomes 40.5; south and west arrive
  // negative.
  f.latitude = static_cast<double>(body.I32Be(gps::GPS_LATITUDE)) * gps::DEGREES_PER_MILLIARCSECOND;
  f.longitude = static_cast<double>(body.I32Be(gps::GPS_LONGITUDE)) * gps::DEGREES_PER_MILLIARCSECOND;
  f.heightM = static_cast<double>(body.I32Be(GPS_HEIGHT)) * METRES_PER_CENTIMETRE;
  return f;
}

const char* GpsStatusName(uint8_t statusCode) {
  switch (statusCode) {
    case gps::GPS_BAD_GEOMETRY: return "bad geometry";
    case gps::GPS_ACQUIRING: return "acquiring";
    case gps::GPS_POSITION_HOLD: return "position hold";
    case gps::GPS_PROPAGATE: return "propagate";
    case gps::GPS_FIX_2D: return "2D fix";
    case gps::GPS_FIX_3D: return "3D fix";
    default: return "reserved";
  }
}

}  // namespace logreader
