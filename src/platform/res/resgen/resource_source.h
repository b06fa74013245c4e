// Turns the files a manifest names into one C++ source that holds their bytes in static arrays
// and registers them with res:: during static initialisation.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/res/resgen/manifest.h"
#include "platform/sys/result.h"

namespace resgen {

// Checks that the bytes look like the kind of file the entry claims (a .BMP file for a bitmap, a
// RIFF WAVE file for a sound), so that a wrong file is caught when the program is built rather
// than drawn or played as garbage; else the reason.
sys::Status CheckFileKind(ResourceKind kind, std::span<const std::uint8_t> bytes);

// The generated source. contents[i] holds the bytes of entries[i]'s file.
std::string GenerateSource(std::string_view manifestName, const std::vector<ManifestEntry>& entries,
                           const std::vector<std::vector<std::uint8_t>>& contents);

}  // namespace resgen
