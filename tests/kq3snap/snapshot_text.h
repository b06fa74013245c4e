// Snapshot files for the tests, line by line as the analyzer writes them.
#pragma once

#include <string>
#include <vector>

namespace snaptest {

struct SnapshotLines {
  // Traces 1 to 3: live, visible, peak hold; every sample at `level[t]` but one peak per trace.
  bool live[3] = {true, false, false};
  bool visible[3] = {true, true, false};
  bool peakHold[3] = {false, true, false};
  int level[3] = {-90, -80, -70};
  int peakIndex[3] = {50, 138, 200};
  int peakLevel[3] = {-40, -55, -35};
  int markerIndex = 50;
  int markerLevel = -40;
  bool gps = false;
  std::string lineEnd = "\n";
};

std::string SnapshotText(const SnapshotLines& s);

}  // namespace snaptest
