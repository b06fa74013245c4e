/*
 * Forwards the click generator's device calls to one wave-output object, adding no checks of its
 * own. The device count and the error texts are asked of the class, so they need no open device;
 * the other calls work on waveOut_.
 */
#include "audio/platform_wave_output_device.h"

#include <utility>

namespace audio {

unsigned PlatformWaveOutputDevice::GetNumDevs() { return sound::WaveOut::GetNumDevs(); }

sound::MmResult PlatformWaveOutputDevice::Open(unsigned deviceIndex, const sound::PcmWaveFormat& format,
                                               std::function<void()> onBlockDone) {
  // The callback is moved on, so this object keeps no copy of it.
  return waveOut_.Open(deviceIndex, format, std::move(onBlockDone));
}

sound::MmResult PlatformWaveOutputDevice::SetVolume(std::uint32_t volume) { return waveOut_.SetVolume(volume); }

sound::MmResult PlatformWaveOutputDevice::PrepareHeader(sound::WaveHeader& header) {
  return waveOut_.PrepareHeader(header);
}

sound::MmResult PlatformWaveOutputDevice::Write(sound::WaveHeader& header) { return waveOut_.Write(header); }

std::string PlatformWaveOutputDevice::GetErrorText(sound::MmResult result) {
  return sound::WaveOut::GetErrorText(result);
}

}  // namespace audio
