// Texts from the air (SSIDs) are bytes in no particular encoding; each output format gets them in
// the form it can carry.
#pragma once

#include <string>
#include <string_view>

namespace kq3log {

// Latin-1 bytes as UTF-8, one character per byte, so nothing is lost and the result is always valid.
std::string Latin1ToUtf8(std::string_view bytes);

// For one-line text output: printable ASCII kept, '"' and '\' escaped, the rest as \xNN.
std::string EscapeForTerminal(std::string_view bytes);

// For XML text: UTF-8 from Latin-1, the five markup characters as entities, and the control
// characters XML 1.0 cannot hold left out.
std::string EscapeForXml(std::string_view bytes);

// For a CSV field: UTF-8 from Latin-1, control characters left out, and quoted (quotes doubled)
// when it holds a comma or a quote. An SSID of zero bytes only (a hidden network) gives "".
std::string EscapeForCsv(std::string_view bytes);

// Lower-case hexadecimal digits of the bytes, as tshark prints byte fields.
std::string HexText(std::string_view bytes);

}  // namespace kq3log
