// The data rate of an HT, VHT or HE frame from its MCS, streams, width and guard interval, and the
// rates DSSS and OFDM frames are sent at. Rates are in units of 100 kbit/s, rounded to the nearest
// one, as the rate tables of 802.11n, ac and ax print them (72.2, 433.3, 9607.8 Mbit/s).
//
// A rate is data bits per OFDM symbol over the symbol's duration: data subcarriers x coded bits
// per subcarrier x coding rate x streams, over 3.2 us (HT, VHT) or 12.8 us (HE) plus the guard
// interval.
#pragma once

#include <cstdint>
#include <optional>

#include "air/phy.h"

namespace air {

namespace detail {

struct Modulation {
  int bitsPerSubcarrier;  // 1 BPSK, 2 QPSK, 4 16-QAM, 6 64-QAM, 8 256-QAM, 10 1024-QAM
  int codeNumerator;
  int codeDenominator;
};

// MCS 0-7 are HT's per-stream schemes; VHT adds 8 and 9, HE 10 and 11.
inline constexpr Modulation MODULATIONS[] = {
    {1, 1, 2}, {2, 1, 2}, {2, 3, 4}, {4, 1, 2}, {4, 3, 4},  {6, 2, 3},
    {6, 3, 4}, {6, 5, 6}, {8, 3, 4}, {8, 5, 6}, {10, 3, 4}, {10, 5, 6},
};

// Data subcarriers per width: HT and VHT (56-subcarrier 20 MHz symbols), and HE (four times as
// many, narrower ones).
constexpr int VhtDataSubcarriers(ChannelWidth width) {
  switch (width) {
    case ChannelWidth::MHz20: return 52;
    case ChannelWidth::MHz40: return 108;
    case ChannelWidth::MHz80: return 234;
    case ChannelWidth::MHz160:
    case ChannelWidth::MHz80Plus80: return 468;
  }
  return 0;
}
constexpr int HeDataSubcarriers(ChannelWidth width) {
  switch (width) {
    case ChannelWidth::MHz20: return 234;
    case ChannelWidth::MHz40: return 468;
    case ChannelWidth::MHz80: return 980;
    case ChannelWidth::MHz160:
    case ChannelWidth::MHz80Plus80: return 1960;
  }
  return 0;
}

// subcarriers x modulation x streams over a symbol of symbolNs, in 100 kbit/s, rounded.
constexpr std::uint32_t Rate100kbps(int subcarriers, const Modulation& m, int streams, int symbolNs) {
  const std::uint64_t numerator = static_cast<std::uint64_t>(subcarriers) * m.bitsPerSubcarrier *
                                  m.codeNumerator * streams * 10000;
  const std::uint64_t denominator = static_cast<std::uint64_t>(m.codeDenominator) * symbolNs;
  return static_cast<std::uint32_t>((numerator + denominator / 2) / denominator);
}

// The VHT combinations the standard leaves out, because their coded bits do not divide evenly
// among the encoders.
constexpr bool IsExcludedVhtCombination(int mcs, int streams, ChannelWidth width) {
  switch (width) {
    case ChannelWidth::MHz20: return mcs == 9 && streams != 3 && streams != 6;
    case ChannelWidth::MHz40: return false;
    case ChannelWidth::MHz80: return (mcs == 6 && (streams == 3 || streams == 7)) || (mcs == 9 && streams == 6);
    case ChannelWidth::MHz160:
    case ChannelWidth::MHz80Plus80: return mcs == 9 && streams == 3;
  }
  return true;
}

}  // namespace detail

// HT (802.11n): MCS 0-31, where MCS / 8 + 1 is the number of streams, at 20 or 40 MHz with the
// 800 or 400 ns guard interval; MCS 32 is the 6 Mbit/s duplicate of 40 MHz. Nothing for the
// unequal-modulation MCS 33-76 and for widths or guard intervals HT does not have.
constexpr std::optional<std::uint32_t> HtRate(int mcs, ChannelWidth width, GuardInterval guard) {
  if (width != ChannelWidth::MHz20 && width != ChannelWidth::MHz40) return std::nullopt;
  if (guard != GuardInterval::Ns800 && guard != GuardInterval::Ns400) return std::nullopt;
  const int symbolNs = 3200 + GuardNs(guard);
  if (mcs == 32) {
    if (width != ChannelWidth::MHz40) return std::nullopt;
    return detail::Rate100kbps(48, detail::MODULATIONS[0], 1, symbolNs);
  }
  if (mcs < 0 || mcs > 31) return std::nullopt;
  return detail::Rate100kbps(detail::VhtDataSubcarriers(width), detail::MODULATIONS[mcs % 8], mcs / 8 + 1, symbolNs);
}

// The streams an HT MCS means: 1 to 4 for MCS 0-31 and 32; 0 for the others.
constexpr int HtStreams(int mcs) {
  if (mcs == 32) return 1;
  return mcs >= 0 && mcs <= 31 ? mcs / 8 + 1 : 0;
}

// VHT (802.11ac): MCS 0-9, 1 to 8 streams, 20 to 160 MHz, 800 or 400 ns. Nothing for the
// combinations the standard excludes (MCS 9 at 20 MHz with one stream, among others).
constexpr std::optional<std::uint32_t> VhtRate(int mcs, int streams, ChannelWidth width, GuardInterval guard) {
  if (mcs < 0 || mcs > 9 || streams < 1 || streams > 8) return std::nullopt;
  if (guard != GuardInterval::Ns800 && guard != GuardInterval::Ns400) return std::nullopt;
  if (detail::IsExcludedVhtCombination(mcs, streams, width)) return std::nullopt;
  return detail::Rate100kbps(detail::VhtDataSubcarriers(width), detail::MODULATIONS[mcs], streams,
                             3200 + GuardNs(guard));
}

// HE (802.11ax) single-user frames over the whole channel: MCS 0-11, 1 to 8 streams, 20 to 160
// MHz, 800, 1600 or 3200 ns.
constexpr std::optional<std::uint32_t> HeRate(int mcs, int streams, ChannelWidth width, GuardInterval guard) {
  if (mcs < 0 || mcs > 11 || streams < 1 || streams > 8) return std::nullopt;
  if (guard == GuardInterval::Ns400) return std::nullopt;
  return detail::Rate100kbps(detail::HeDataSubcarriers(width), detail::MODULATIONS[mcs], streams,
                             12800 + GuardNs(guard));
}

// The rates of 802.11b (DSSS, CCK) and of 802.11a/g (OFDM), in 100 kbit/s.
inline constexpr std::uint32_t DSSS_RATES[] = {10, 20, 55, 110};
inline constexpr std::uint32_t OFDM_RATES[] = {60, 90, 120, 180, 240, 360, 480, 540};

// The class a rate without MCS belongs to (DSSS, or OFDM); nothing for a rate neither has.
constexpr std::optional<PhyClass> LegacyPhyClass(std::uint32_t rate100kbps) {
  for (const std::uint32_t rate : DSSS_RATES)
    if (rate == rate100kbps) return PhyClass::Dsss;
  for (const std::uint32_t rate : OFDM_RATES)
    if (rate == rate100kbps) return PhyClass::Ofdm;
  return std::nullopt;
}

// The rate a PHY description gives: for HT, VHT and HE from its MCS, streams, width and guard
// interval (its own rate100kbps is not read); for DSSS and OFDM its rate100kbps when that is one
// of the class's rates. Nothing for a description that is no real rate.
constexpr std::optional<std::uint32_t> DataRate(const Phy& phy) {
  switch (phy.phyClass) {
    case PhyClass::Dsss:
    case PhyClass::Ofdm:
      if (LegacyPhyClass(phy.rate100kbps) != phy.phyClass) return std::nullopt;
      return phy.rate100kbps;
    case PhyClass::Ht: return HtRate(phy.mcs, phy.width, phy.guard);
    case PhyClass::Vht: return VhtRate(phy.mcs, phy.streams, phy.width, phy.guard);
    case PhyClass::He: return HeRate(phy.mcs, phy.streams, phy.width, phy.guard);
  }
  return std::nullopt;
}

}  // namespace air
