// The wave-output device as the click generator uses it: numbered devices, one opened in the click
// file's format with a completion that the device calls after each played block, full volume, one
// prepared header written again and again. The platform's device stands behind it in the program;
// tests stand in their own to see every block and say when it has been played.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/sound/mm_result.h"
#include "platform/sound/pcm_format.h"
#include "platform/sound/wave_header.h"

namespace audio {

class WaveOutputDevice {
 public:
  virtual ~WaveOutputDevice() = default;

  virtual unsigned GetNumDevs() = 0;
  // onBlockDone runs on the device's own thread once a block's last sample has played, after the
  // header's WHDR_DONE flag is set.
  virtual sound::MmResult Open(unsigned deviceIndex, const sound::PcmWaveFormat& format,
                               std::function<void()> onBlockDone) = 0;
  virtual sound::MmResult SetVolume(std::uint32_t volume) = 0;
  virtual sound::MmResult PrepareHeader(sound::WaveHeader& header) = 0;
  // Clears WHDR_DONE and queues the block; its samples are taken before this returns.
  virtual sound::MmResult Write(sound::WaveHeader& header) = 0;
  virtual std::string GetErrorText(sound::MmResult result) = 0;
};

}  // namespace audio
