// The command bar's "Snapshot of Current Screen": saves the band spectrum's traces, switches and
// marker with a GPS or clock stamp into the next numbered snapshot file, and says where.
#pragma once

#include "record/snapshot_file.h"
#include "screens/spectrum.h"
#include "ui/screen_collaborators.h"

namespace screens {

class ScreenFrame;

// What a snapshot of the band spectrum saves now: the screen's traces 1 to 3 and marker, the
// GPS receiver's stamp while one reports, else the local clock and the marker number (of the
// collaborators given).
record::SpectrumSnapshot TakeSpectrumSnapshot(const Spectrum& spectrum, const ui::ScreenCollaborators& collaborators);

// The frame's snapshot command, given the screen it shows. On any screen but the band spectrum
// it does nothing at all; there it plays "CAMERA", saves the snapshot (the counter advances even
// when the file cannot be written) and names the file in a message box owned by the frame. Once
// the counter's numbers have run out it writes nothing and shows no box, as for a file that cannot
// be created. Without a files root there is nowhere to save: nothing happens after the sound.
void OnSnapshotCommand(ScreenFrame& frame, int currentScreen);

}  // namespace screens
