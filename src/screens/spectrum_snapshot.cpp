/*
 * Saves what the band spectrum shows and tells the user the file name. OnSnapshotCommand checks
 * the screen, finds the view and hands the record built by TakeSpectrumSnapshot to
 * record::SaveSnapshot. The record is a copy of the view's table and marker, so taking it changes
 * nothing on the screen.
 */
#include "screens/spectrum_snapshot.h"

#include <cstdio>

#include "gps/gps_format.h"
#include "gps/gps_state.h"
#include "model/receiver_access.h"
#include "platform/sys/clock.h"
#include "platform/sys/file_root.h"
#include "platform/window/message_box.h"
#include "screens/screen_frame.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace screens {
namespace {

constexpr char kSavedFormat[] = "Snapshot data has been saved to %s";

}  // namespace

record::SpectrumSnapshot TakeSpectrumSnapshot(const Spectrum& spectrum, const ui::ScreenCollaborators& collaborators) {
  record::SpectrumSnapshot snapshot;
  const SpectrumTraces& table = spectrum.Traces();
  for (int k = 0; k < record::SNAPSHOT_TRACES; ++k) {
    // Snapshot traces count from 0 and table entries from 1, so k = 0 reads entry 1.
    const int t = BAND_TRACE_FIRST + k;
    record::SnapshotTrace& trace = snapshot.traces[k];
    trace.live = table.traceLive[t];
    trace.visible = table.traceVisible[t];
    trace.peakHold = table.tracePeakHold[t];
    // These are the levels the table holds, not a new sweep, and a hidden trace is copied as well.
    for (int i = 0; i < record::SNAPSHOT_SAMPLES; ++i) trace.samples[i] = table.traces[t][i];
  }
  snapshot.markerIndex = spectrum.MarkerIndex();
  snapshot.markerLevel = spectrum.MarkerLevel();

  const gps::GpsState* receiver = collaborators.gps;
  // The stamp is one or the other: with a GPS receiver present, the local time and marker number
  // keep their defaults.
  if (receiver != nullptr && receiver->present.load()) {
    snapshot.gps = record::SnapshotGpsStamp{receiver->statusCode.load(), gps::FormatGpsDate(*receiver),
                                            gps::FormatGpsTime(*receiver), gps::FormatGpsLatitude(*receiver),
                                            gps::FormatGpsLongitude(*receiver)};
  } else {
    if (collaborators.clock) snapshot.localTime = collaborators.clock->LocalTime();
    snapshot.markerNumber = collaborators.readings ? collaborators.readings->Switches().markerNumber.load() : 0;
  }
  return snapshot;
}

void OnSnapshotCommand(ScreenFrame& frame, int currentScreen) {
  if (currentScreen != ui::SCREEN_SPECTRUM) return;
  // The cast gives null when the view is absent or of another type, and the command then ends
  // before the sound.
  const auto* spectrum = dynamic_cast<const Spectrum*>(frame.FindView(ui::SPECTRUM_CLASS));
  if (spectrum == nullptr) return;

  // The sound comes before the files check and the save, so hearing it does not mean that a file
  // was written.
  frame.PlaySound(ui::Sound::Camera);
  const ui::ScreenCollaborators& collaborators = frame.Collaborators();
  if (collaborators.files == nullptr) return;
  const record::SnapshotOutcome outcome =
      record::SaveSnapshot(*collaborators.files, TakeSpectrumSnapshot(*spectrum, collaborators));
  if (!outcome.written) return;
  // The fixed words take 32 characters, which leaves 63 for the name; snprintf cuts a longer one
  // short.
  char text[96];
  std::snprintf(text, sizeof text, kSavedFormat, outcome.deviceName.c_str());
  // The box names the file as the device does; its line on stderr adds where it really is.
  const std::string hostPath = collaborators.files->Map(outcome.deviceName).string();
  window::MessageBox(&frame, text, "", window::MB_OK, hostPath);
}

}  // namespace screens
