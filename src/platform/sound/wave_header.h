// The header of one block of sound handed to the wave-output device.
#pragma once

#include <atomic>
#include <cstdint>

namespace sound {

// Flags of WaveHeader::flags.
inline constexpr std::uint32_t WHDR_DONE = 1u << 0;      // the device has played the block
inline constexpr std::uint32_t WHDR_PREPARED = 1u << 1;  // PrepareHeader has run
inline constexpr std::uint32_t WHDR_INQUEUE = 1u << 4;   // written and not yet played

struct WaveHeader {
  std::uint8_t* data = nullptr;    // the block's samples, in the format the device was opened with
  std::uint32_t bufferLength = 0;  // bytes at data
  // The device sets WHDR_DONE from its own thread while the writer may be testing it, hence atomic.
  std::atomic<std::uint32_t> flags{0};
};

}  // namespace sound
