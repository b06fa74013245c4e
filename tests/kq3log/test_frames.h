// Small 802.11 frames for the tests, PLCP header first, as the board captures them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace logtest {

using Mac = std::array<uint8_t, 6>;

// A beacon of `ap` with an SSID element, a DS Parameter Set and the Privacy bit, at `plcpSignal`.
std::vector<uint8_t> BeaconFrame(const Mac& ap, const std::string& ssid, uint8_t dsChannel, bool privacy,
                                 uint8_t plcpSignal = 0x0A);

// A band sweep payload of 273 samples, all at `floorDbm` but one at `peakDbm`, in 1/256 dBm.
std::vector<uint8_t> BandSweepPayload(double floorDbm, size_t peakIndex, double peakDbm);

}  // namespace logtest
