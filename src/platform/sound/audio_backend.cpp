/*
 * Turns the audio output text into a BackendSpec and hands it, like the other calls here, to
 * PlaybackEngine::Instance(). Parsing reports failure as a message, with an empty string for
 * success.
 */
#include "platform/sound/audio_backend.h"

#include "platform/sound/playback_engine.h"

namespace sound {

std::string ParseBackendSpec(std::string_view text, BackendSpec& spec) {
  constexpr std::string_view WAV_PREFIX = "wav:";
  if (text == "sdl") {
    spec = {BackendKind::Sdl, {}};
  } else if (text == "none") {
    spec = {BackendKind::None, {}};
  } else if (text.starts_with(WAV_PREFIX) && text.size() > WAV_PREFIX.size()) {
    // "wav:out.wav" yields the file out.wav; a bare "wav:" names no file and falls through to the
    // error.
    spec = {BackendKind::Wav, std::string(text.substr(WAV_PREFIX.size()))};
  } else {
    return "audio output must be sdl, none or wav:FILE, not '" + std::string(text) + "'";
  }
  return {};
}

std::string SelectBackend(std::string_view text, Pace pace) {
  BackendSpec spec;
  // Text that does not parse returns here, before the engine is asked for anything.
  if (std::string reason = ParseBackendSpec(text, spec); !reason.empty()) return reason;
  return PlaybackEngine::Instance().Select(spec, pace);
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
