#include "boardkit/messages/rate_counter_message.h"

namespace boardkit {
namespace {

Bytes CounterPayload(const RateCounters& counters) {
  Bytes payload;
  ByteWriter w(payload);
  for (std::uint32_t c : counters) w.U32Le(c);
  return payload;
}

}  // namespace

BoardMessage BuildRateCounterMessage(const RateCounters& counters) {
  return MakeMessage(BoardMessageType::RateCounters, CounterPayload(counters));
}

BoardMessage BuildLowBatteryMessage(const RateCounters& counters) {
  return MakeMessage(BoardMessageType::LowBattery, CounterPayload(counters));
}

}  // namespace boardkit
