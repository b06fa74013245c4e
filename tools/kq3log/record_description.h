// The decoded meaning of one record, for people (one line of text) and for scripts (JSON fields).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "logreader/log_reader.h"

namespace kq3log {

// "ch 6  -45 dBm  11 Mb/s  beacon  02A0B1C2D3E4 \"CORP\" ds 6 WPA2"; empty when there is nothing
// to say beyond the type.
std::string DescribeRecord(const logreader::LogRecord& record);

// The same as JSON members: {"rssiDbm": -45, "frame": "beacon", "transmitter": "02A0B1C2D3E4", ...}.
nlohmann::json RecordFields(const logreader::LogRecord& record);

// "beacon", "probe-response", "qos-data", "ack"... for an 802.11 type and subtype.
std::string FrameKindName(uint8_t type, uint8_t subtype);

}  // namespace kq3log
