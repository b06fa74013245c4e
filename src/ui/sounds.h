// The sounds of keys, commands and alerts, by name: a sound the program does not have cannot be
// asked for.
#pragma once

#include <string_view>

namespace ui {

enum class Sound {
  Ping,      // an accepted key, tap or command
  Buzz,      // leaving the start-up picture
  Camera,    // a snapshot saved
  RedAlert,  // an unauthorized access point heard
};

// The WAVE resource that holds the sound.
std::string_view SoundResourceName(Sound sound);

// Plays the sound's resource asynchronously: the call returns at once, and a new sound cuts off
// the one playing.
void PlayWaveResource(Sound sound);

}  // namespace ui
