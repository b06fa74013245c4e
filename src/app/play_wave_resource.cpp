/*
 * Finds a WAVE resource by name and hands its bytes to the player.
 */
#include "app/play_wave_resource.h"

#include "platform/res/resources.h"
#include "platform/sound/play_wave.h"

namespace app {

void PlayWaveResource(std::string_view name) {
  const res::Bytes wave = res::FindWave(name);
  if (!wave.empty()) sound::PlayWave(wave);
}

}  // namespace app
