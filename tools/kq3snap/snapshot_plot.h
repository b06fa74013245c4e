// Draws a snapshot as a plot a person would put in a report: the visible traces over a labelled
// frequency and level grid with the channel numbers, the marker with its readout, a legend with
// each trace's state, and the snapshot's stamp (GPS position and time, or the device's clock).
#pragma once

#include <string>

#include "kq3snap/snapshot_file.h"
#include "platform/gdi/bitmap.h"
#include "platform/png/png_file.h"

namespace kq3snap {

// `title` names the snapshot, usually its file name.
gdi::Bitmap DrawSnapshotPlot(const Snapshot& snapshot, const std::string& title);

png::RgbImage ToRgbImage(const gdi::Bitmap& bitmap);

// "GPS 3D fix  07/04/2004 09:05:03  40.5000 N 74.0000 W" or "7/4/2004 09:05:03  marker 12".
std::string StampText(const Snapshot& snapshot);
// "Marker: 2448 MHz  -45 dBm", with the frequency as the screen computes it.
std::string MarkerText(const Snapshot& snapshot);

}  // namespace kq3snap
