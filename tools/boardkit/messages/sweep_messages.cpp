#include "boardkit/messages/sweep_messages.h"

#include <algorithm>
#include <cmath>

namespace boardkit {

std::int16_t ToSweepUnits(double dbm) {
  const double units = std::clamp(std::round(dbm * 256.0), -32768.0, 32767.0);
  return static_cast<std::int16_t>(units);
}

BoardMessage BuildBandSweepMessage(const BandSweep& dbm) {
  Bytes payload;
  ByteWriter w(payload);
  for (double level : dbm) w.I16Le(ToSweepUnits(level));
  return MakeMessage(BoardMessageType::BandSweep, std::move(payload));
}

BoardMessage BuildChannelSweepMessage(std::uint8_t channel, const ChannelSweep& dbm) {
  Bytes payload;
  ByteWriter w(payload);
  w.U8(channel);
  w.U8(0);  // spare; the host skips it
  for (double level : dbm) w.I16Le(ToSweepUnits(level));
  return MakeMessage(BoardMessageType::ChannelSweep, std::move(payload));
}

}  // namespace boardkit
