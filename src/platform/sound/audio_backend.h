// Where sound goes, chosen once at start from --audio:
//   sdl       the loudspeaker, through SDL; when SDL cannot open an audio device the program
//             carries on with "none", and BackendNotice says so in one line
//   none      nothing is heard, but time is kept: wave-out blocks are reported done at the pace
//             of their samples, so the click generator runs as it would with a loudspeaker
//   wav:FILE  everything played is recorded into one WAV file (16-bit mono, 22050 Hz), for tests
//             to listen to
//
// In the recording, PlayWave's sound and the wave-out blocks are mixed on one time line, as a
// loudspeaker would sound them; stretches in which nothing plays are left out, so the file holds
// the sounds back to back, and blocks written one after another follow each other without gaps.
// The WAV header is rewritten after every write, so the file is valid even when the program is
// killed.
//
// Until a backend is selected, sound goes to "none".
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/sys/result.h"

namespace sound {

enum class BackendKind { Sdl, None, Wav };

struct BackendSpec {
  BackendKind kind = BackendKind::None;
  std::string wavPath;  // for Wav
};

// Reads "sdl", "none" or "wav:FILE" (FILE not empty); else a one-line reason.
sys::Result<BackendSpec> ParseBackendSpec(std::string_view text);

// How "none" and "wav:FILE" keep time; "sdl" always plays at the device's pace.
enum class Pace {
  RealTime,  // as a loudspeaker would: a second of sound takes a second
  Fast,      // as fast as the samples can be produced: for tests
  Stepped,   // only as far as StepPlayback allows: for tests that need to know exactly when
};

// Stops the current backend (closing its file) and starts the one the text names. Sound that is
// playing or queued carries on in the new backend. A failure says why in one line: bad text, or a
// WAV file that cannot be created.
sys::Status SelectBackend(std::string_view text, Pace pace = Pace::RealTime);

// One line about the loudspeaker that could not be opened by the last SelectBackend, which then
// went on with "none"; empty when the named backend runs.
std::string BackendNotice();

// With Pace::Stepped: lets up to frames output samples play and waits until they have, or until
// the timeout; returns how many played. Stretches without sound do not count, so a test can step
// through exactly what it queued. Blocks that finish are reported done before this returns.
// Without Pace::Stepped it returns 0 at once.
std::size_t StepPlayback(std::size_t frames, std::chrono::milliseconds timeout);

// Waits until nothing plays or is queued and everything played has reached the backend (for
// wav:FILE, the file). False on timeout.
bool WaitUntilSilent(std::chrono::milliseconds timeout);

// Stops the backend and its thread, for a clean end of the program. Afterwards nothing plays until
// SelectBackend is called again.
void ShutdownBackend();

}  // namespace sound
