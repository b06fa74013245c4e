// Arbitrary element areas through the reading of a beacon's air: the first two bytes are the
// frequency it was heard on, the rest the elements. Nothing may be read outside them, and what
// comes out must be a channel of the plan with a width around it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/announced_air.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int heardMhz = data[0] | data[1] << 8;
  const auto air = model::ReadAnnouncedAir(model::ByteReader(data + 2, size - 2), heardMhz);
  if (air.channel) {
    const int primary = air::CentreMhz(*air.channel);
    const int reach = air.width == air::ChannelWidth::MHz80Plus80 ? 30 : air::WidthMhz(air.width) / 2 - 10;
    if (primary == 0 || air.centreMhz - primary > reach || primary - air.centreMhz > reach) std::abort();
  } else if (air.centreMhz != 0) {
    std::abort();
  }
  return 0;
}
