/*
 * Turns one link record into a readable report or a one-line reason why it cannot be read. The
 * record's type, length and checksum are checked in that order before the GPS part is decoded. The
 * bytes after the GPS payload are kept as text and also split into fields where they fit the
 * expected shape.
 */
#include "companion/forward_report.h"

#include <charconv>
#include <cstdio>

#include "gps/gps_format.h"
#include "gps/gps_state.h"
#include "irlink/companion_protocol.h"

namespace companion {
namespace {

std::string Describe(const LinkRecord& record, const char* what) {
  char line[160];
  std::snprintf(line, sizeof line, "record of type %u and %zu bytes not understood: %s", record.type,
                record.body.size(), what);
  return line;
}

// The board's checksum makes the type and every payload byte XOR to zero.
bool ChecksumHolds(const LinkRecord& record) {
  std::uint8_t x = record.type;
  for (std::size_t i = 0; i < GPS_PAYLOAD_SIZE; ++i) x = static_cast<std::uint8_t>(x ^ record.body[i]);
  return x == 0;
}

// The next comma-separated field of text from `from`; the position after its comma in `from`.
std::optional<std::string_view> NextField(std::string_view text, std::size_t& from) {
  // A field counts only if a comma ends it. Without one, `from` stays put, so later calls fail too
  // and the caller can test all its fields at once.
  const std::size_t comma = text.find(',', from);
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view field = text.substr(from, comma - from);
  from = comma + 1;
  return field;
}

}  // namespace

std::optional<ForwardText> ParseForwardText(std::string_view text) {
  std::size_t at = 0;
  const auto marker = NextField(text, at);
  const auto serial = NextField(text, at);
  const auto rssi = NextField(text, at);
  const auto mac = NextField(text, at);
  if (!marker || *marker != "X" || !serial || !rssi || !mac) return std::nullopt;
  ForwardText fields;
  // The whole field must be a number: "-60" passes, while an empty field, "+5" or " -60" makes the
  // entire text unparsed.
  const auto [end, error] = std::from_chars(rssi->data(), rssi->data() + rssi->size(), fields.rssi);
  if (error != std::errc{} || end != rssi->data() + rssi->size()) return std::nullopt;
  fields.serial = std::string(*serial);
  // Right-aligned in twelve places: an empty MAC is all padding.
  const std::size_t first = mac->find_first_not_of(' ');
  fields.mac = first == std::string_view::npos ? std::string() : std::string(mac->substr(first));
  // Only the first four commas separate fields, so "X,12,-60,AB,my,net" gives the SSID "my,net".
  // Nothing after the fourth comma gives an empty SSID.
  fields.ssid = std::string(text.substr(at));
  return fields;
}

RecordReading ReadForwardRecord(const LinkRecord& record) {
  if (record.type != irlink::RECORD_TYPE_GPS) return {std::nullopt, Describe(record, "not a GPS record")};
  // This must come before the checksum, which reads GPS_PAYLOAD_SIZE bytes without checking the
  // length itself.
  if (record.body.size() < GPS_PAYLOAD_SIZE) return {std::nullopt, Describe(record, "too short for a GPS report")};
  if (!ChecksumHolds(record)) return {std::nullopt, Describe(record, "the GPS report's checksum does not hold")};

  gps::GpsState gps;
  gps.Decode(record.body.data(), gps::GPS_RECORD_SIZE);
  ForwardReport report;
  report.date = gps::FormatGpsDate(gps);
  report.time = gps::FormatGpsTime(gps);
  report.latitudeText = gps::FormatGpsLatitude(gps);
  report.longitudeText = gps::FormatGpsLongitude(gps);
  report.latitude = gps.latitude;
  report.longitude = gps.longitude;
  report.status = gps.statusCode;
  report.text.assign(record.body.begin() + GPS_PAYLOAD_SIZE, record.body.end());
  // Text of another shape, or none at all, leaves only `fields` empty; the report itself still
  // counts as read.
  report.fields = ParseForwardText(report.text);
  return {std::move(report), {}};
}

}  // namespace companion
