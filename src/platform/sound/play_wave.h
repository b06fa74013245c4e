// Playing a WAVE file held in memory, such as a sound resource.
#pragma once

#include <cstdint>
#include <span>

namespace sound {

// Starts the sound and returns at once; it cuts off the sound PlayWave started before, and mixes
// with the wave-out blocks playing meanwhile. A file that is not playable PCM (see ParseWave) is
// refused: false, and the sound playing goes on. The bytes are converted before this returns, so
// they need not outlive the call.
bool PlayWave(std::span<const std::uint8_t> wavFile);

}  // namespace sound
