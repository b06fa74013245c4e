// The companion's output: one line per record, for a person or (JSON) for a script.
//
// The analyzer's texts are 8-bit, as the handheld drew them: Latin-1. Both forms give them as
// UTF-8, and the plain form writes control characters and backslashes as escapes, so an SSID
// can never break a record's line in two.
#pragma once

#include <string>
#include <string_view>

#include "companion/forward_report.h"

namespace companion {

// "06/15/2026 09:30:00 40.7128 N 74.0060 W X,VB0220,-62,02D000000005,CAFE-FREE"
std::string PlainLine(const ForwardReport& report);

// {"date":..,"time":..,"latitude":..,"longitude":..,"status":..,"text":..} and, when the text has
// the forward text's shape, "serial", "rssi", "mac" and "ssid".
std::string JsonLine(const ForwardReport& report);

std::string Latin1ToUtf8(std::string_view latin1);
// Latin-1 to UTF-8 with '\\' for a backslash and "\xNN" for every control character.
std::string EscapedText(std::string_view latin1);

}  // namespace companion
