// Arbitrary bytes as a radiotap header: nothing may be read outside them, and a PHY that comes
// out has a class, width and guard interval of their enums.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "boardkit/dot11/radiotap_phy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto air = boardkit::ReadRadiotapAir(std::span(data, size));
  if (air && air->phy) {
    if (air->phy->phyClass > air::PhyClass::He || air->phy->width > air::ChannelWidth::MHz80Plus80 ||
        air->phy->guard > air::GuardInterval::Ns3200)
      std::abort();
  }
  return 0;
}
