// Fuzz target for the authorization list files: whatever bytes a file holds, reading it gives at
// most 999 entries of at most 12 characters with no line end inside.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "model/mac_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const model::ListEntries entries = model::ParseListFile(in);
  if (entries.size() > 999) std::abort();
  for (const std::string& entry : entries) {
    if (entry.size() > 12 || entry.find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
