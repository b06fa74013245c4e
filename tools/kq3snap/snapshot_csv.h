// A snapshot as a table for a spreadsheet: one row per sample with its frequency, the three
// traces in dBm and a 1 on the marker's row.
#pragma once

#include <string>

#include "kq3snap/snapshot_file.h"

namespace kq3snap {

std::string SnapshotCsv(const Snapshot& snapshot);

}  // namespace kq3snap
