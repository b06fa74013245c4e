// The record for the companion display: the GPS message as received, then one line naming the
// board and the strongest access point known.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "model/receiver_state.h"
#include "model/text_field.h"

namespace model {
namespace {

constexpr size_t FORWARD_HEADER_SIZE = 3;  // type, u16 length of payload and text
// Serial number (31), level, MAC (63) and SSID (511) with the commas: never more than this.
constexpr size_t FORWARD_TEXT_CAPACITY = 1024;

}  // namespace

bool ReceiverState::BuildForwardRecord(uint8_t type, const uint8_t* payload, uint16_t length) {
  std::lock_guard forwardGuard(forwardLock_);
  std::memset(forwardRecord_, 0, sizeof forwardRecord_);
  forwardLength_ = 0;

  strongestRssi_ = STRONGEST_FLOOR_DBM;
  {
    // The first of several equally strong records wins; below the floor the texts stay as they were.
    TableGuard guard(*apTable_);
    for (const ApRecord* r = guard.NthRecord(1); r != nullptr; r = guard.NextRecord(r)) {
      if (r->rssi > strongestRssi_) {
        strongestRssi_ = r->rssi;
        CopyText(strongestMac_, r->mac);
        CopyText(strongestSsid_, r->ssid);
      }
    }
  }

  char serial[BOARD_TEXT_SIZE];
  GetSerialNumber(serial);
  char text[FORWARD_TEXT_CAPACITY];
  const int written = std::snprintf(text, sizeof text, "X,%s,%d,%12s,%s", serial, strongestRssi_, strongestMac_, strongestSsid_);
  const size_t textLength = written > 0 ? static_cast<size_t>(written) : 0;
  const size_t total = FORWARD_HEADER_SIZE + length + textLength;
  // A payload near the frame limit plus the text would overrun the record: such a message is
  // no GPS report, and nothing is forwarded for it.
  if (total > FORWARD_RECORD_SIZE || (length > 0 && payload == nullptr)) return false;

  const auto fieldLength = static_cast<uint16_t>(length + textLength);
  forwardRecord_[0] = type;
  forwardRecord_[1] = static_cast<uint8_t>(fieldLength & 0xFF);
  forwardRecord_[2] = static_cast<uint8_t>(fieldLength >> 8);
  if (length > 0) std::memcpy(forwardRecord_ + FORWARD_HEADER_SIZE, payload, length);
  std::memcpy(forwardRecord_ + FORWARD_HEADER_SIZE + length, text, textLength);
  forwardLength_ = static_cast<uint32_t>(total);
  return true;
}

uint32_t ReceiverState::CopyForwardRecord(uint8_t* out, uint32_t capacity) const {
  std::lock_guard forwardGuard(forwardLock_);
  if (forwardLength_ > capacity) return 0;
  std::memcpy(out, forwardRecord_, forwardLength_);
  return forwardLength_;
}

ForwardRecordCopy ReceiverState::CopyForward() const {
  std::lock_guard forwardGuard(forwardLock_);
  const uint32_t length = forwardLength_ < FORWARD_RECORD_SIZE ? forwardLength_ : FORWARD_RECORD_SIZE;
  return {std::vector<uint8_t>(forwardRecord_, forwardRecord_ + length), strongestRssi_,
          std::string(strongestMac_, strnlen(strongestMac_, sizeof strongestMac_)),
          std::string(strongestSsid_, strnlen(strongestSsid_, sizeof strongestSsid_))};
}

bool ReceiverState::WithForwardRecord(const std::function<bool(const uint8_t*, uint32_t)>& use) const {
  std::lock_guard forwardGuard(forwardLock_);
  return use(forwardRecord_, forwardLength_);
}

}  // namespace model
