// The sounds of keys, commands and alerts: WAVE resources of the program played asynchronously,
// a new sound cutting off the one playing.
#pragma once

#include <string_view>

namespace app {

// Names are case-insensitive ("ping" and "PING" are one resource); an unknown name plays nothing.
void PlayWaveResource(std::string_view name);

}  // namespace app
