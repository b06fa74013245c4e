/*
 * Parses the text that names a backend and passes selection, stepping, waiting and shutdown on to
 * the process's single PlaybackEngine; no state is kept here.
 */
#include "platform/sound/audio_backend.h"

#include "platform/sound/playback_engine.h"

namespace sound {

sys::Result<BackendSpec> ParseBackendSpec(std::string_view text) {
  constexpr std::string_view WAV_PREFIX = "wav:";
  if (text == "sdl") return BackendSpec{BackendKind::Sdl, {}};
  if (text == "none") return BackendSpec{BackendKind::None, {}};
  // The size test refuses a bare "wav:", which names no file, so it ends in the failure below;
  // "wav:a.wav" gives the path "a.wav".
  if (text.starts_with(WAV_PREFIX) && text.size() > WAV_PREFIX.size())
    return BackendSpec{BackendKind::Wav, std::string(text.substr(WAV_PREFIX.size()))};
  return sys::Failure("audio output must be sdl, none or wav:FILE, not '" + std::string(text) + "'");
}

sys::Status SelectBackend(std::string_view text, Pace pace) {
  const sys::Result<BackendSpec> spec = ParseBackendSpec(text);
  // Returning before the engine is touched leaves the running backend as it is when the text is
  // bad.
  if (!spec) return sys::Failure(spec.Reason());
  return PlaybackEngine::Instance().Select(*spec, pace);
}

std::string BackendNotice() { return PlaybackEngine::Instance().Notice(); }

std::size_t StepPlayback(std::size_t frames, std::chrono::milliseconds timeout) {
  return PlaybackEngine::Instance().Step(frames, timeout);
}

bool WaitUntilSilent(std::chrono::milliseconds timeout) {
  return PlaybackEngine::Instance().WaitUntilSilent(timeout);
}

void ShutdownBackend() { PlaybackEngine::Instance().Shutdown(); }

}  // namespace sound
