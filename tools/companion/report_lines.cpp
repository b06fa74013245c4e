#include "companion/report_lines.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace companion {
namespace {

constexpr unsigned char DELETE_CHARACTER = 0x7F;
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char FIRST_HIGH = 0x80;
constexpr unsigned char FIRST_HIGH_PRINTABLE = 0xA0;

// Latin-1 has a second control range, 0x80 to 0x9F; 0xA0 is the first printable character after
// it.
bool IsControl(unsigned char c) {
  return c < FIRST_PRINTABLE || c == DELETE_CHARACTER || (c >= FIRST_HIGH && c < FIRST_HIGH_PRINTABLE);
}

void AppendUtf8(std::string& out, unsigned char c) {
  if (c < FIRST_HIGH) {
    out.push_back(static_cast<char>(c));
    return;
  }
  // Two bytes are enough up to 0xFF: 0xE9 becomes 0xC3 0xA9.
  out.push_back(static_cast<char>(0xC0 | c >> 6));
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

}  // namespace

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char c : latin1) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string EscapedText(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    // Doubled so that a backslash typed in front of "x0A" cannot be taken for an escaped line
    // feed.
    if (c == '\\') {
      out += "\\\\";
    } else if (IsControl(c)) {
      // Four characters and the terminating zero.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::string PlainLine(const ForwardReport& report) {
  return report.date + " " + report.time + " " + report.latitudeText + " " + report.longitudeText + " " +
         EscapedText(report.text);
}

std::string JsonLine(const ForwardReport& report) {
  // ordered_json keeps the keys in the order they are added; the library's default type sorts
  // them.
  nlohmann::ordered_json line = {
      {"date", report.date},
      {"time", report.time},
      {"latitude", report.latitude},
      {"longitude", report.longitude},
      {"status", report.status},
      {"text", Latin1ToUtf8(report.text)},
  };
  if (report.fields) {
    line["serial"] = Latin1ToUtf8(report.fields->serial);
    line["rssi"] = report.fields->rssi;
    line["mac"] = Latin1ToUtf8(report.fields->mac);
    line["ssid"] = Latin1ToUtf8(report.fields->ssid);
  }
  return line.dump();
}

}  // namespace companion
