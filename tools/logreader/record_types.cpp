/*
 * Maps a record's type byte to a fixed name, and writes a numbered one into the caller's buffer
 * only for types the switch does not list.
 */
#include "logreader/record_types.h"

#include <cstdio>

#include "record/capture_log.h"

namespace logreader {

std::string_view RecordTypeName(uint8_t type, char (&scratch)[16]) {
  switch (type) {
    case MSG_FIRMWARE_VERSION: return "firmware";
    case MSG_SERIAL_NUMBER: return "serial";
    case MSG_COMMAND_REQUEST: return "command-request";
    case MSG_CHANNEL_REPORT: return "channel";
    case MSG_CHANNEL_SWEEP: return "channel-sweep";
    case MSG_CAPTURE: return "capture";
    case MSG_GPS_RECORD: return "gps";
    case MSG_BEACON_CAPTURE: return "beacon";
    case MSG_SCAN_BEACON_CAPTURE: return "scan-beacon";
    case MSG_HOP_CHANNEL_REPORT: return "hop-channel";
    case MSG_LOW_BATTERY: return "low-battery";
    case MSG_BAND_SWEEP: return "band-sweep";
    case MSG_SCAN_CAPTURE: return "scan-capture";
    case MSG_RATE_COUNTERS: return "rate-counters";
    case record::TIME_STAMP_RECORD: return "time-stamp";
    default: break;
  }
  // The longest result, type-255, takes 9 of the 16 bytes with its terminator. Another unlisted
  // type with the same scratch overwrites the text an earlier view points at.
  std::snprintf(scratch, sizeof scratch, "type-%u", static_cast<unsigned>(type));
  return scratch;
}

}  // namespace logreader
