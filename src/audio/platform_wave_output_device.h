// The platform's wave-output device behind the click generator's device interface.
#pragma once

#include "audio/wave_output_device.h"
#include "platform/sound/wave_out.h"

namespace audio {

class PlatformWaveOutputDevice : public WaveOutputDevice {
 public:
  unsigned GetNumDevs() override;
  sound::MmResult Open(unsigned deviceIndex, const sound::PcmWaveFormat& format,
                       std::function<void()> onBlockDone) override;
  sound::MmResult SetVolume(std::uint32_t volume) override;
  sound::MmResult PrepareHeader(sound::WaveHeader& header) override;
  sound::MmResult Write(sound::WaveHeader& header) override;
  std::string GetErrorText(sound::MmResult result) override;

 private:
  sound::WaveOut waveOut_;  // closed with this object, which marks a block still queued done
};

}  // namespace audio
