// Results of the wave-output device's calls: 0 is success, anything else names the failure.
#pragma once

#include <cstdint>

namespace sound {

using MmResult = std::uint32_t;

inline constexpr MmResult MMSYSERR_NOERROR = 0;
inline constexpr MmResult MMSYSERR_BADDEVICEID = 2;   // no device with that index
inline constexpr MmResult MMSYSERR_ALLOCATED = 4;     // already open
inline constexpr MmResult MMSYSERR_INVALHANDLE = 5;   // not open
inline constexpr MmResult MMSYSERR_INVALPARAM = 11;   // a header without data
inline constexpr MmResult WAVERR_BADFORMAT = 32;      // a format the device cannot play
inline constexpr MmResult WAVERR_STILLPLAYING = 33;   // the header is still queued
inline constexpr MmResult WAVERR_UNPREPARED = 34;     // the header was not prepared

}  // namespace sound
