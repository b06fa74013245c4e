#include "boardkit/messages/gps_record_message.h"

#include <algorithm>
#include <cmath>

namespace boardkit {
namespace {

constexpr std::size_t GPS_CHANNEL_BLOCKS = 12;
constexpr std::uint8_t TRACK_MODE_POSITION_AVAILABLE = 8;
constexpr std::uint8_t UTC_PARAMETERS_DECODED = 0xD2;  // UTC mode, offset known (18 s)

std::int32_t Milliarcseconds(double degrees) {
  return static_cast<std::int32_t>(std::lround(degrees * MILLIARCSECONDS_PER_DEGREE));
}

std::uint16_t Clamp16(double v) { return static_cast<std::uint16_t>(std::clamp(std::lround(v), 0L, 65535L)); }

void WriteChannelBlocks(const GpsFix& fix, ByteWriter& w) {
  const int tracked = std::clamp(fix.trackedSatellites, 0, static_cast<int>(GPS_CHANNEL_BLOCKS));
  for (int c = 0; c < static_cast<int>(GPS_CHANNEL_BLOCKS); ++c) {
    if (c < tracked) {
      w.U8(static_cast<std::uint8_t>(3 + 5 * c % 29));          // satellite id
      w.U8(TRACK_MODE_POSITION_AVAILABLE);
      w.U8(static_cast<std::uint8_t>(38 + (c * 7) % 24));       // signal strength
      w.U8(static_cast<std::uint8_t>(20 + c));                  // IODE
      w.U16Be(0x08A0);                                          // used for position, ephemeris
    } else {
      w.Zeros(6);
    }
  }
}

}  // namespace

Bytes BuildGpsRecord(const GpsFix& fix) {
  Bytes r;
  r.reserve(GPS_RECORD_BYTES);
  ByteWriter w(r);
  w.Text("@@Ha");
  w.U8(static_cast<std::uint8_t>(fix.month));
  w.U8(static_cast<std::uint8_t>(fix.day));
  w.U16Be(static_cast<std::uint16_t>(fix.year));
  w.U8(static_cast<std::uint8_t>(fix.hour));
  w.U8(static_cast<std::uint8_t>(fix.minute));
  w.U8(static_cast<std::uint8_t>(fix.second));
  w.U32Be(fix.nanoseconds);
  const std::int32_t lat = Milliarcseconds(fix.latitudeDeg);
  const std::int32_t lon = Milliarcseconds(fix.longitudeDeg);
  const auto heightCm = static_cast<std::int32_t>(std::lround(fix.heightM * 100.0));
  w.I32Be(lat);
  w.I32Be(lon);
  w.I32Be(heightCm);  // above the ellipsoid
  w.I32Be(heightCm);  // above mean sea level; the two differ by the geoid, which nobody reads
  w.I32Be(lat);
  w.I32Be(lon);
  w.I32Be(heightCm);
  w.I32Be(heightCm);
  w.U16Be(Clamp16(fix.speedMps * 100.0));  // 3D speed
  w.U16Be(Clamp16(fix.speedMps * 100.0));  // 2D speed
  w.U16Be(static_cast<std::uint16_t>(std::lround(std::fmod(fix.headingDeg + 360.0, 360.0) * 10.0) % 3600));
  w.U16Be(12);  // dilution of precision, tenths
  w.U8(static_cast<std::uint8_t>(fix.visibleSatellites));
  w.U8(static_cast<std::uint8_t>(fix.trackedSatellites));
  WriteChannelBlocks(fix, w);
  w.U8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(fix.fixCode) << 5));
  w.U8(0x01);   // antenna OK (bits 2..1 zero)
  w.Zeros(2);
  w.U16Be(0);   // clock bias
  w.U32Be(0);   // oscillator offset
  w.U16Be(0x0186);  // temperature
  w.U8(UTC_PARAMETERS_DECODED);
  w.Zeros(3);   // GMT offset
  std::string tag = fix.idTag.substr(0, 6);
  tag.resize(6, ' ');
  w.Text(tag);
  std::uint8_t checksum = 0;
  for (std::size_t i = 2; i < GPS_CHECKSUM_OFFSET; ++i) checksum ^= r[i];
  w.U8(checksum);
  return r;
}

BoardMessage BuildGpsRecordMessage(const GpsFix& fix) {
  return MakeMessage(BoardMessageType::GpsRecord, BuildGpsRecord(fix));
}

}  // namespace boardkit
