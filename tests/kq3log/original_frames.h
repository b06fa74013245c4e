// What tshark read from the original capture files (tests/data/pcap/*.expected.json), and the
// comparison of an exported frame with its original.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tshark_fields.h"

namespace logtest {

// The tshark fields the comparison needs from an export.
extern const std::vector<std::string> EXPORT_FIELDS;

// The frames of NAME.expected.json the board hears when it replays NAME.pcap: all but the ones the
// capturing interface sent itself, which carry no signal.
std::vector<nlohmann::json> HeardOriginals(const std::string& name, size_t* sentByCapturer = nullptr);

// A JSON value as tshark prints it in a fields row ("" for null).
std::string AsField(const nlohmann::json& value);

// Same transmitter, receiver, type and subtype.
bool SameFrame(const nlohmann::json& original, const TsharkFrame& exported);

// Adds a GoogleTest failure for each field that differs: addresses, SSID, DS channel, privacy,
// level, rate, channel frequency and the damaged-frame flag.
void ExpectSameAsOriginal(const TsharkFrame& exported, const nlohmann::json& original, const std::string& where);

}  // namespace logtest
