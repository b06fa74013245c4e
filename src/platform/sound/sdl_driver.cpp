#include "platform/sound/sdl_driver.h"

#include <alsa/asoundlib.h>

#include <algorithm>

#include "platform/sound/output_format.h"

namespace sound {
namespace {

// Samples per SDL buffer: about 12 ms, so a block's done notice comes soon after it was heard.
constexpr Uint16 BUFFER_FRAMES = 256;

void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                     const char* /*format*/, ...) {}

// While SDL looks for a device, ALSA's complaints stay unprinted: on a machine without a sound card
// it writes eight lines about the missing card at every start, where one line of ours says it all.
// A device that opens prints its later errors as usual.
class QuietAlsa {
 public:
  QuietAlsa() { snd_lib_error_set_handler(&IgnoreAlsaError); }
  ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace

sys::Result<std::unique_ptr<SdlDriver>> SdlDriver::Open(Mixer& mixer) {
  const QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return sys::Failure(SDL_GetError());
  std::unique_ptr<SdlDriver> driver(new SdlDriver(mixer));
  SDL_AudioSpec wanted{};
  wanted.freq = OUTPUT_SAMPLE_RATE;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = OUTPUT_CHANNELS;
  wanted.samples = BUFFER_FRAMES;
  wanted.callback = &SdlDriver::FillBuffer;
  wanted.userdata = driver.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device wants, so Fill always sees our format.
  driver->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (driver->device_ == 0) {
    sys::Failure failure(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return failure;
  }
  SDL_PauseAudioDevice(driver->device_, 0);
  return driver;
}

SdlDriver::~SdlDriver() {
  // Closing waits for a callback in progress, so Fill never runs on a destroyed driver.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlDriver::FillBuffer(void* self, Uint8* stream, int length) {
  static_cast<SdlDriver*>(self)->Fill(
      {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / sizeof(std::int16_t)});
}

void SdlDriver::Fill(std::span<std::int16_t> out) {
  std::vector<BlockNotice> finished;
  std::size_t filled = 0;
  while (filled < out.size()) {
    Mixer::Rendered rendered = mixer_.Render(out.subspan(filled));
    filled += rendered.frames;
    for (BlockNotice& notice : rendered.finished) finished.push_back(std::move(notice));
    if (rendered.Silent()) break;
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(filled), out.end(), std::int16_t{0});
  // The buffer is handed to the device as this returns; its blocks count as played from here.
  mixer_.Deliver(finished);
  std::lock_guard lock(mutex_);
  silence_.notify_all();
}

bool SdlDriver::WaitUntilSilent(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return silence_.wait_for(lock, timeout, [&] { return !mixer_.HasWork(); });
}

}  // namespace sound
