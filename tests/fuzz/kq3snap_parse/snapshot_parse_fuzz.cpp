// Arbitrary bytes as a band-spectrum snapshot file handed to kq3snap: the parser either names the
// line it refuses or returns a snapshot, and whatever levels and marker it accepts, the plot and
// the table are made without drawing or reading outside their buffers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kq3snap/snapshot_csv.h"
#include "kq3snap/snapshot_file.h"
#include "kq3snap/snapshot_plot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto load = kq3snap::ParseSnapshot(std::string(reinterpret_cast<const char*>(data), size));
  if (!load) {
    if (load.Reason().empty()) {
      std::fprintf(stderr, "a refused snapshot without a reason\n");
      std::abort();
    }
    return 0;
  }
  kq3snap::SnapshotCsv(*load);
  kq3snap::ToRgbImage(kq3snap::DrawSnapshotPlot(*load, "fuzz"));
  return 0;
}
