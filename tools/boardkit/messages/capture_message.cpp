#include "boardkit/messages/capture_message.h"

#include <algorithm>
#include <cmath>

namespace boardkit {

Bytes BuildCapturePayload(const CaptureHeader& header, const Bytes& frame) {
  const std::size_t frameBytes = std::min(frame.size(), CAPTURE_MAX_FRAME_BYTES);
  Bytes payload;
  payload.reserve(CAPTURE_HEADER_BYTES + frameBytes);
  ByteWriter w(payload);
  w.U8(header.channel);
  w.I8(header.rssiDbm);
  for (std::uint16_t v : header.profile) w.U16Le(v);
  w.U8(header.frameValid ? 1 : 0);
  w.U16Le(static_cast<std::uint16_t>(frameBytes));
  w.Append(frame.data(), frameBytes);
  return payload;
}

std::int8_t ClampRssi(double dbm) {
  const double held = std::clamp(std::round(dbm), -128.0, 127.0);
  return static_cast<std::int8_t>(held);
}

}  // namespace boardkit
