/*
 * Turns a sound into the name of its wave resource, looks up the bytes and plays them.
 */
#include "ui/sounds.h"

#include "platform/res/resources.h"
#include "platform/sound/play_wave.h"

namespace ui {

std::string_view SoundResourceName(Sound sound) {
  switch (sound) {
    case Sound::Ping:
      return "ping";
    case Sound::Buzz:
      return "BUZZ";
    case Sound::Camera:
      return "CAMERA";
    case Sound::RedAlert:
      return "REDALERT";
  }
  return {};
}

void PlayWaveResource(Sound sound) {
  const res::Bytes wave = res::FindWave(SoundResourceName(sound));
  // A wave that is not found is skipped silently, so the player never gets empty data.
  if (!wave.empty()) sound::PlayWave(wave);
}

}  // namespace ui
