// The options screen's line on the free space of the device's file system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace screens {

// "Free Space = N bytes" with the whole number of bytes, however large the medium; a free space
// that cannot be read says so instead of showing a number.
std::string FreeSpaceText(std::optional<std::uint64_t> bytesAvailable);

}  // namespace screens
