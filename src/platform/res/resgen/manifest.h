// The resource manifest: which binary files a program carries as resources, one per line.
//
//   # kind   number or name   file, relative to the manifest
//   bitmap   131              art/splash.bmp
//   bitmap   LOGCLEARU        art/logclear_up.bmp
//   wave     ping             sounds/ping.wav
//
// Bitmaps are found by number or by name, sounds by name only. Names start with a letter or '_'
// and go on with letters, digits and '_'; they compare without regard to case. Blank lines and
// lines starting with '#' are ignored; the file name is the rest of the line, so it may hold
// spaces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/result.h"

namespace resgen {

enum class ResourceKind { Bitmap, Wave };

struct ManifestEntry {
  ResourceKind kind = ResourceKind::Bitmap;
  int id = 0;        // the number, when the resource is found by number
  std::string name;  // the name, when it is found by name; then id is 0
  std::string path;  // as written in the manifest
  int line = 0;      // 1-based, for messages
};

// Resource numbers are 16-bit and never 0, as on the handheld.
inline constexpr int MIN_RESOURCE_ID = 1;
inline constexpr int MAX_RESOURCE_ID = 65535;

// Reads the whole manifest: its entries, else "line N: reason" for the first bad line: an unknown
// kind, a bad number or name, a sound by number, a missing file name, or a resource listed twice.
sys::Result<std::vector<ManifestEntry>> ParseManifest(std::string_view text);

}  // namespace resgen
