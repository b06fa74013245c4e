#include "boardkit/line/host_log.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "boardkit/wire/message_types.h"

namespace boardkit {
namespace {

std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

double Rounded(double seconds) { return static_cast<double>(static_cast<long long>(seconds * 1000.0 + 0.5)) / 1000.0; }

}  // namespace

bool IsKnownHostMessage(std::uint8_t type) {
  switch (static_cast<HostMessageType>(type)) {
    case HostMessageType::RequestFirmware:
    case HostMessageType::RequestSerial:
    case HostMessageType::SetMode:
    case HostMessageType::SetChannel:
    case HostMessageType::HandshakeDone:
      return true;
  }
  return false;
}

sys::Status HostLog::Open(const std::string& path) {
  if (path.empty()) return {};
  file_ = std::fopen(path.c_str(), "we");  // e: close-on-exec, like every descriptor of the board's
  if (!file_) return sys::Failure(path + ": cannot be written: " + std::strerror(errno));
  return {};
}

HostLog::~HostLog() {
  if (file_) std::fclose(file_);
}

void HostLog::Write(const std::string& line) {
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);  // others read the log while the board runs
}

void HostLog::Message(double timeSeconds, const HostMessage& message) {
  nlohmann::ordered_json j;
  j["time"] = Rounded(timeSeconds);
  j["type"] = message.type;
  j["data"] = Hex(message.data);
  if (!IsKnownHostMessage(message.type)) j["known"] = false;
  Write(j.dump());
}

void HostLog::KeepAlive(double timeSeconds) {
  nlohmann::ordered_json j;
  j["time"] = Rounded(timeSeconds);
  j["type"] = "keepalive";
  j["data"] = "0000";
  Write(j.dump());
}

void HostLog::Garbage(double timeSeconds, const Bytes& bytes) {
  nlohmann::ordered_json j;
  j["time"] = Rounded(timeSeconds);
  j["type"] = "garbage";
  j["data"] = Hex(bytes);
  Write(j.dump());
}

}  // namespace boardkit
