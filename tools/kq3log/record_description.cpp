/*
 * Turns one log record into a line of text or into JSON fields. DescribeRecord and RecordFields
 * walk parallel chains: time stamps first, then the type tests for captures, channel reports and
 * rate counters, then a switch over single types. Each decoded branch hands the record's body to a
 * logreader decoder, and an empty result becomes a note about a short record or leaves fields out.
 * The chains are separate, so a new record type needs a branch in both. Nothing is kept between
 * calls.
 */
#include "kq3log/record_description.h"

#include <cstdio>

#include "kq3log/text_escape.h"
#include "logreader/board_records.h"
#include "logreader/capture_record.h"
#include "logreader/dot11_summary.h"
#include "logreader/gps_fix.h"
#include "logreader/log_time.h"
#include "logreader/record_types.h"
#include "model/capture_layout.h"

namespace kq3log {

namespace lr = logreader;

namespace {

constexpr size_t HEX_PREVIEW_BYTES = 16;
// Indexed by counter row in DescribeRateCounters, so the order has to follow the rows of the
// decoded array.
constexpr const char* RATE_ROW_NAMES[lr::RATE_COUNTER_ROWS] = {"1", "2", "5.5", "11"};

// Results over 255 characters are cut by snprintf without notice, so texts of open length such as
// SSIDs are appended by the callers and not passed through here. The values travel as C varargs:
// each must match its conversion, and a std::string cannot be passed.
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string HexPreview(const model::ByteReader& body) {
  std::string out;
  // The space goes before each byte except the first, so the bytes 1, 2 and 255 give "01 02 FF".
  for (size_t i = 0; i < body.Size() && i < HEX_PREVIEW_BYTES; ++i) out += Format(i ? " %02X" : "%02X", body.U8(i));
  // A body of exactly 16 bytes is shown whole; 17 bytes show the first 16 and then the dots.
  if (body.Size() > HEX_PREVIEW_BYTES) out += " ...";
  return out;
}

// Builds the line from left to right, with fixed widths for level and rate so that the frame kinds
// line up under each other in a listing.
std::string DescribeCapture(const model::ByteReader& body) {
  const auto capture = lr::DecodeCapture(body);
  if (!capture) return Format("short capture: %zu of %zu header bytes", body.Size(), model::CAPTURE_HEADER_SIZE);
  std::string text = Format("%4d dBm  ", capture->rssiDbm);
  // A signal value without a positive rate gets a dash in the same four columns that %4g fills,
  // which keeps the following text aligned.
  if (lr::RateMbps(capture->plcpSignal) > 0) {
    text += Format("%4g Mb/s  ", lr::RateMbps(capture->plcpSignal));
  } else {
    text += "   - Mb/s  ";
  }
  // The header is summarized even when frameValid is false, so a damaged frame's kind and
  // addresses are printed too; the DAMAGED note further on is the reader's only hint that they may
  // be wrong.
  const auto frame = lr::SummarizeDot11(capture->mpdu);
  if (frame) {
    text += FrameKindName(frame->type, frame->subtype);
    // Either address can be absent. An ack, for instance, carries a receiver only and reads "ack >
    // " followed by that address.
    if (frame->transmitter) text += "  " + lr::MacText(*frame->transmitter);
    if (frame->receiver) text += " > " + lr::MacText(*frame->receiver);
    if (frame->announcesNetwork) {
      // A present but empty name prints as "", while a frame without the element prints nothing,
      // so the two cases stay distinct.
      if (frame->hasSsid) text += "  \"" + EscapeForTerminal(frame->ssid) + "\"";
      if (frame->dsChannel) text += Format("  ds %d", *frame->dsChannel);
      text += std::string("  ") + lr::SecurityName(frame->security);
    }
  } else {
    text += "no 802.11 header";
  }
  if (!capture->frameValid) text += "  DAMAGED";
  if (capture->Cut()) text += Format("  cut: %zu of %u frame bytes", capture->frame.Size(), capture->frameLength);
  return text;
}

std::string DescribeGps(const model::ByteReader& body) {
  const auto fix = lr::DecodeGpsFix(body);
  if (!fix) return Format("short GPS record: %zu bytes", body.Size());
  // Coordinates are printed as a magnitude and a hemisphere letter instead of a sign: a latitude
  // of -33.5 reads "33.500000 S".
  return Format("%s  %.6f %c  %.6f %c  %.1f m  %04d-%02d-%02d %02d:%02d:%02d UTC", lr::GpsStatusName(fix->statusCode),
                fix->latitude < 0 ? -fix->latitude : fix->latitude, fix->latitude > 0 ? 'N' : 'S',
                fix->longitude < 0 ? -fix->longitude : fix->longitude, fix->longitude > 0 ? 'E' : 'W', fix->heightM,
                fix->year, fix->month, fix->day, fix->hour, fix->minute, fix->second);
}

std::string DescribeBandSweep(const model::ByteReader& body) {
  const auto sweep = lr::DecodeBandSweep(body);
  if (!sweep) return Format("short band sweep: %zu bytes", body.Size());
  const size_t peak = sweep->PeakIndex();
  return Format("peak %.1f dBm at %.1f MHz", sweep->Dbm(peak), lr::BandSweep::FrequencyMhz(peak));
}

std::string DescribeChannelSweep(const model::ByteReader& body) {
  const auto sweep = lr::DecodeChannelSweep(body);
  if (!sweep) return Format("short channel sweep: %zu bytes", body.Size());
  // Samples are compared in raw units, and only the winner is divided by SWEEP_UNITS_PER_DB for
  // display. The strict comparison keeps the first of several equal peaks.
  size_t peak = 0;
  for (size_t i = 1; i < sweep->raw.size(); ++i) {
    if (sweep->raw[i] > sweep->raw[peak]) peak = i;
  }
  return Format("channel %d  peak %.1f dBm at sample %zu", sweep->channel, sweep->raw[peak] / lr::SWEEP_UNITS_PER_DB, peak);
}

std::string DescribeRateCounters(uint8_t type, const model::ByteReader& body) {
  const auto counters = lr::DecodeRateCounters(body);
  // The prefix is set before the decoding result is looked at, so a low-battery record with a
  // short body still shows its warning.
  std::string text = type == lr::MSG_LOW_BATTERY ? "LOW BATTERY  " : "";
  if (!counters) return text + Format("short rate counters: %zu bytes", body.Size());
  for (size_t r = 0; r < lr::RATE_COUNTER_ROWS; ++r) {
    text += Format("%s%s Mb/s %u", r ? "  " : "", RATE_ROW_NAMES[r], (*counters)[r]);
  }
  return text;
}

// Members are added only when their value is known, so scripts have to test for presence: a record
// too short to decode gives "short" alone, and rateMbps is missing when the signal value maps to
// no rate.
nlohmann::json CaptureFields(const model::ByteReader& body) {
  nlohmann::json j;
  const auto capture = lr::DecodeCapture(body);
  if (!capture) {
    j["short"] = true;
    return j;
  }
  j["rssiDbm"] = capture->rssiDbm;
  j["frameValid"] = capture->frameValid;
  j["frameLength"] = capture->frameLength;
  j["plcpSignal"] = capture->plcpSignal;
  if (lr::RateMbps(capture->plcpSignal) > 0) j["rateMbps"] = lr::RateMbps(capture->plcpSignal);
  // Written for cut frames only; without it, scripts can take frameLength as the number of bytes
  // present.
  if (capture->Cut()) j["framePresent"] = capture->frame.Size();
  const auto frame = lr::SummarizeDot11(capture->mpdu);
  // Without a readable 802.11 header the radio fields above are still returned.
  if (!frame) return j;
  j["frame"] = FrameKindName(frame->type, frame->subtype);
  j["frameType"] = frame->type;
  j["frameSubtype"] = frame->subtype;
  if (frame->receiver) j["receiver"] = lr::MacText(*frame->receiver);
  if (frame->transmitter) j["transmitter"] = lr::MacText(*frame->transmitter);
  if (frame->bssid) j["bssid"] = lr::MacText(*frame->bssid);
  if (frame->announcesNetwork) {
    if (frame->hasSsid) {
      // The JSON library rejects strings that are not valid UTF-8 when it serializes them, so the
      // name is converted first. The hex form keeps the exact bytes: byte E9 is "é" in ssid and
      // "e9" in ssidHex.
      j["ssid"] = Latin1ToUtf8(frame->ssid);
      j["ssidHex"] = HexText(frame->ssid);
    }
    if (frame->dsChannel) j["dsChannel"] = *frame->dsChannel;
    j["privacy"] = frame->privacy;
    j["security"] = lr::SecurityName(frame->security);
  }
  return j;
}

nlohmann::json GpsFields(const model::ByteReader& body) {
  nlohmann::json j;
  const auto fix = lr::DecodeGpsFix(body);
  if (!fix) {
    j["short"] = true;
    return j;
  }
  j["status"] = fix->statusCode;
  j["statusName"] = lr::GpsStatusName(fix->statusCode);
  // Signed degrees here, unlike the hemisphere letters of DescribeGps: south and west are
  // negative.
  j["latitude"] = fix->latitude;
  j["longitude"] = fix->longitude;
  j["heightM"] = fix->heightM;
  j["utc"] = Format("%04d-%02d-%02dT%02d:%02d:%02dZ", fix->year, fix->month, fix->day, fix->hour, fix->minute, fix->second);
  return j;
}

}  // namespace

// Picks the table for the type and indexes it by subtype. A null entry or an unknown type falls
// back to numbers: management subtype 7 gives "type 0/7".
std::string FrameKindName(uint8_t type, uint8_t subtype) {
  static constexpr const char* MANAGEMENT[16] = {
      "assoc-request", "assoc-response", "reassoc-request", "reassoc-response", "probe-request",
      "probe-response", "timing-advert", nullptr, "beacon", "atim", "disassoc", "auth", "deauth",
      "action", "action-no-ack", nullptr};
  static constexpr const char* CONTROL[16] = {
      nullptr, nullptr, "trigger", nullptr, "beamforming-poll", "ndp-announce", nullptr, "wrapper",
      "block-ack-request", "block-ack", "ps-poll", "rts", "cts", "ack", "cf-end", "cf-end-ack"};
  static constexpr const char* DATA[16] = {
      "data", nullptr, nullptr, nullptr, "null", nullptr, nullptr, nullptr, "qos-data", nullptr,
      nullptr, nullptr, "qos-null", nullptr, nullptr, nullptr};
  const char* name = nullptr;
  // The mask keeps the index inside the 16 entries for any uint8_t; the fallback text prints the
  // subtype unmasked.
  if (type == lr::DOT11_MANAGEMENT) name = MANAGEMENT[subtype & 0xF];
  if (type == lr::DOT11_CONTROL) name = CONTROL[subtype & 0xF];
  if (type == lr::DOT11_DATA) name = DATA[subtype & 0xF];
  if (name != nullptr) return name;
  return Format("type %u/%u", static_cast<unsigned>(type), static_cast<unsigned>(subtype));
}

std::string DescribeRecord(const lr::LogRecord& record) {
  // A time stamp's marker number is read from the payload at offset 6, before Body() is used for
  // the other kinds.
  if (record.IsTimeStamp()) return Format("marker %u", static_cast<unsigned>(record.payload.U8(6)));
  const model::ByteReader body = record.Body();
  if (lr::IsCaptureType(record.type)) return DescribeCapture(body);
  if (lr::IsChannelReportType(record.type)) {
    // The raw byte is printed when decoding refuses it, so a report of channel 0 reads "channel 0,
    // outside 1..14: ignored".
    const auto channel = lr::DecodeChannelReport(body);
    return channel ? Format("channel %d  %d MHz", *channel, lr::ChannelFrequencyMhz(*channel))
                   : Format("channel %u, outside 1..14: ignored", static_cast<unsigned>(body.U8(0)));
  }
  if (lr::IsRateCounterType(record.type)) return DescribeRateCounters(record.type, body);
  switch (record.type) {
    case lr::MSG_FIRMWARE_VERSION:
    case lr::MSG_SERIAL_NUMBER: return "\"" + EscapeForTerminal(lr::DecodeText(body)) + "\"";
    case lr::MSG_GPS_RECORD: return DescribeGps(body);
    case lr::MSG_BAND_SWEEP: return DescribeBandSweep(body);
    case lr::MSG_CHANNEL_SWEEP: return DescribeChannelSweep(body);
    case lr::MSG_COMMAND_REQUEST: return "";
    // Types without a decoder here show their first bytes, so an unfamiliar record is still
    // visible in the listing.
    default: return HexPreview(body);
  }
}

nlohmann::json RecordFields(const lr::LogRecord& record) {
  // A default-constructed json value is null; starting from an object makes a record with nothing
  // to add come out as {}.
  nlohmann::json j = nlohmann::json::object();
  if (record.IsTimeStamp()) {
    j["marker"] = record.payload.U8(6);
    return j;
  }
  const model::ByteReader body = record.Body();
  if (lr::IsCaptureType(record.type)) return CaptureFields(body);
  if (lr::IsChannelReportType(record.type)) {
    // The byte is stored even when it is no usable channel, so scripts must look at "valid" before
    // relying on it.
    j["channel"] = body.U8(0);
    j["valid"] = lr::DecodeChannelReport(body).has_value();
    return j;
  }
  if (lr::IsRateCounterType(record.type)) {
    // A short body only drops the counters; lowBattery depends on the type alone and is still set.
    if (auto counters = lr::DecodeRateCounters(body)) j["rateCounters"] = *counters;
    if (record.type == lr::MSG_LOW_BATTERY) j["lowBattery"] = true;
    return j;
  }
  switch (record.type) {
    case lr::MSG_FIRMWARE_VERSION:
    case lr::MSG_SERIAL_NUMBER: j["text"] = Latin1ToUtf8(lr::DecodeText(body)); break;
    case lr::MSG_GPS_RECORD: return GpsFields(body);
    case lr::MSG_BAND_SWEEP:
      // A short sweep leaves its members out and, unlike captures and GPS records, adds no "short"
      // member.
      if (auto sweep = lr::DecodeBandSweep(body)) {
        const size_t peak = sweep->PeakIndex();
        j["peakDbm"] = sweep->Dbm(peak);
        j["peakMhz"] = lr::BandSweep::FrequencyMhz(peak);
      }
      break;
    case lr::MSG_CHANNEL_SWEEP:
      if (auto sweep = lr::DecodeChannelSweep(body)) j["channel"] = sweep->channel;
      break;
    default: break;
  }
  return j;
}

}  // namespace kq3log
