/*
 * Formats a snapshot as CSV text in memory, one row per sample, leaving the writing to the caller.
 */
#include "kq3snap/snapshot_csv.h"

#include <cstdio>

namespace kq3snap {

std::string SnapshotCsv(const Snapshot& s) {
  std::string out = "sample,frequency_mhz,trace1_dbm,trace2_dbm,trace3_dbm,marker\n";
  char row[96];
  for (int i = 0; i < SNAPSHOT_SAMPLES; ++i) {
    // A markerIndex outside the samples matches no row, leaving the marker column all 0.
    std::snprintf(row, sizeof row, "%d,%.3f,%d,%d,%d,%d\n", i, SampleFrequencyMhz(i), s.traces[0].dbm[i],
                  s.traces[1].dbm[i], s.traces[2].dbm[i], i == s.markerIndex ? 1 : 0);
    out += row;
  }
  return out;
}

}  // namespace kq3snap
