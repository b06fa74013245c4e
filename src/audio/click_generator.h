// The click generator: makes the unit sound like a Geiger counter while the geiger screen is shown,
// clicking faster as the followed access point's signal grows.
//
// Its thread opens the click file and the wave-output device once, then, for as long as
// GeigerClickEvent() is signalled, computes one block of 256 samples after another and writes each
// to the device, computing the next block while the previous one plays. The navigation sets the
// event when the geiger screen is entered and resets it when the screen is left; the geiger
// screen's repaint hands over the level with SetLevel. A click file that is missing or unusable is
// reported once (Settings::report; the program shows it in a message box), at start-up, and the
// generator stays silent; so it does, without a message, when no device opens.
//
// The one generator is made by the process objects as the last step of the main frame's creation,
// kept in g_pClickGenerator while it lives; Stop ends its thread at exit.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "audio/click_filter.h"
#include "audio/click_random.h"
#include "audio/click_shape.h"
#include "audio/wave_output_device.h"
#include "platform/sound/wave_header.h"
#include "platform/sys/event.h"
#include "platform/sys/status.h"
#include "platform/sys/thread.h"

namespace audio {

inline constexpr char DONE_EVENT_NAME[] = "DONE_EVENT";

class ClickGenerator {
 public:
  enum class State {
    NotInitialised,  // the thread has not yet opened the click file and the device
    Failed,          // the click file or the device could not be used: silent for good
    Waiting,         // ready, and the geiger screen is not shown
    Playing,         // computing and writing blocks
    Stopped,         // Stop ended the thread
  };

  struct Settings {
    // Empty: "\windows\spike.wav" under the device's root folder, looked up when the thread starts.
    std::filesystem::path clickFile;
    // Null: the platform's wave-output device.
    std::unique_ptr<WaveOutputDevice> device;
    // None: a different sequence of clicks at every start.
    std::optional<std::uint32_t> seed;
    // Where an unusable click file or a failed write is reported (from this generator's thread,
    // which it may hold up); null: nobody is told. Outlives the generator.
    sys::FailureReport* report = nullptr;
  };

  // Creates the events and starts the thread.
  ClickGenerator();
  explicit ClickGenerator(Settings settings);
  // Stops the thread, then closes the device.
  ~ClickGenerator();
  ClickGenerator(const ClickGenerator&) = delete;
  ClickGenerator& operator=(const ClickGenerator&) = delete;

  // The level in dBm that sets the click density, already limited to -90 ... -30 by the geiger
  // screen; read once per block. Any thread.
  void SetLevel(std::int16_t level) { clickLevel_.store(level, std::memory_order_relaxed); }

  // Manual reset, initially not signalled: clicks are produced while it is signalled. Leaving the
  // screen (Reset) lets the block already written play out and writes no other.
  sys::Event& GeigerClickEvent() { return geigerClickEvent_; }

  // Wakes the thread from every wait and waits until it has ended. A thread that shows a message
  // box ends once the box is answered or the App quits. Safe to call more than once.
  void Stop();

  State GetState() const { return state_.load(); }

 private:
  unsigned ThreadProc();
  // Opens the click file and the device and readies the header; the click waveform on success.
  std::optional<ClickShape> InitialiseDevice();
  // The loop, until Stop.
  void PlayWhileShown(ClickFilter& filter);
  // Until the geiger screen is shown or Stop; the position of the event that ended the wait.
  int WaitUntilShown();
  // False when Stop came first.
  bool WaitUntilPlayed();
  void ReportWriteError(sound::MmResult result);
  void Report(const std::string& text, const std::string& caption);

  std::filesystem::path clickFile_;
  sys::FailureReport* report_;
  ClickRandom random_;

  // Declared before the device: a device that is closed marks its block done and sets doneEvent_.
  sys::Event doneEvent_;
  sys::Event geigerClickEvent_;
  sys::Event stopEvent_;
  std::unique_ptr<WaveOutputDevice> device_;

  std::atomic<std::int16_t> clickLevel_{0};
  std::atomic<State> state_{State::NotInitialised};

  // The generator thread's own.
  sound::WaveHeader waveHeader_;
  std::array<std::uint8_t, CLICK_BLOCK_SAMPLES> waveData_{};
  std::array<std::uint8_t, CLICK_BLOCK_SAMPLES> stagingBlock_{};

  sys::Thread thread_;  // last: its thread runs once everything above exists
};

// The process-wide click generator; null until the main frame made it.
extern ClickGenerator* g_pClickGenerator;

}  // namespace audio
