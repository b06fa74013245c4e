/*
 * Turns an optional byte count into one display line.
 */
#include "screens/free_space_text.h"

#include <cstdio>

namespace screens {

std::string FreeSpaceText(std::optional<std::uint64_t> bytesAvailable) {
  if (!bytesAvailable) return "Free Space = unknown";
  // The largest count, 20 digits, needs 40 bytes with the terminator.
  char text[64];
  std::snprintf(text, sizeof text, "Free Space = %llu bytes", static_cast<unsigned long long>(*bytesAvailable));
  return text;
}

}  // namespace screens
