// The device's root folder on first use: a new root gets the shipped click file at
// windows/spike.wav, as a new unit comes with it, so the geiger screen can click from the start.
#pragma once

#include <filesystem>
#include <string>

#include "platform/sys/result.h"

namespace app {

// The wave resource that holds the shipped click file.
inline constexpr char CLICK_FILE_RESOURCE[] = "SPIKE";

// When root does not exist yet: creates it and root/windows, and writes the click file there.
// A root that exists already is left exactly as it is, so a user's own click file (or its
// absence) stands. A failure is one line.
sys::Status PrepareNewRoot(const std::filesystem::path& root);

}  // namespace app
