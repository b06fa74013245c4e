/*
 * Writes a snapshot's values one per line in file order: heading, three traces, marker, then the
 * GPS flag that decides which stamp follows.
 */
#include "snapshot_text.h"

#include <sstream>

namespace snaptest {

std::string SnapshotText(const SnapshotLines& s) {
  std::ostringstream out;
  const auto line = [&](const auto& v) { out << v << s.lineEnd; };
  line("SPECTRUM");
  for (int t = 0; t < 3; ++t) {
    line(s.live[t] ? 1 : 0);
    line(s.visible[t] ? 1 : 0);
    line(s.peakHold[t] ? 1 : 0);
    // A peakIndex outside 0 to 272 matches no sample, leaving that trace flat.
    for (int i = 0; i < 273; ++i) line(i == s.peakIndex[t] ? s.peakLevel[t] : s.level[t]);
  }
  line(s.markerIndex);
  line(s.markerLevel);
  line(s.gps ? 1 : 0);
  if (s.gps) {
    line(7);
    line("07/04/2004");
    line("09:05:03");
    line("40.5000 N");
    line("74.0000 W");
  } else {
    line("7/4/2004");
    line("09:05:03");
    line(12);
  }
  return out.str();
}

}  // namespace snaptest
