// Arbitrary bytes as the counter file "\kqimgcnt.cnt", which a person may edit on another
// computer: the number read is one a snapshot may take (0 to the last, whose successor the
// counter still holds), or none once the numbers have run out, and the snapshot name made from it
// is one the root folder accepts, so a snapshot is never written outside the root.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "record/snapshot_file.h"

namespace {

void Fail(const char* what, std::int64_t number) {
  std::fprintf(stderr, "%s: %lld\n", what, static_cast<long long>(number));
  std::abort();
}

// One root folder for the run, removed when the run ends.
struct ScratchRoot {
  ScratchRoot() : path(std::filesystem::temp_directory_path() / ("kq3-counter-fuzz-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
    root.SetRoot(path);
  }
  ~ScratchRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
  sys::FileRoot root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchRoot scratch;
  {
    std::ofstream out(scratch.root.Map(record::SNAPSHOT_COUNTER_PATH), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::optional<std::int64_t> number = record::ReadSnapshotCounter(scratch.root);
  if (!number) return 0;
  if (*number < 0 || *number > record::SNAPSHOT_NUMBER_LAST) Fail("no number a snapshot may take", *number);
  if (scratch.root.Map(record::SnapshotDeviceName(*number)).empty()) Fail("snapshot name refused by the root", *number);
  return 0;
}
