#include "audio/click_generator.h"

#include <random>
#include <string>
#include <utility>

#include "audio/click_density.h"
#include "audio/click_wave_file.h"
#include "audio/platform_wave_output_device.h"
#include "platform/sound/mixer.h"
#include "platform/sys/file_root.h"

namespace audio {

ClickGenerator* g_pClickGenerator = nullptr;

namespace {

constexpr char CLICK_FILE_ERROR_TEXT[] = "Unable to open geiger file";
constexpr char CLICK_FILE_ERROR_CAPTION[] = "File I/O Error";
constexpr char WRITE_ERROR_CAPTION[] = "WaveOut Error";
constexpr std::size_t MAX_ERROR_TEXT_CHARS = 256;

// The click file and what is wrong with it, for the report's line on stderr.
std::string ClickFileProblem(const std::filesystem::path& path, ClickFileStatus status) {
  switch (status) {
    case ClickFileStatus::CannotOpen:
      return path.string() + ": cannot be read; kq3 puts its own click there in a root folder it makes, "
                             "any 8-bit mono PCM WAVE file will do";
    case ClickFileStatus::TooShort:
      return path.string() + ": too short for a click";
    case ClickFileStatus::NotEightBitMonoPcm:
      return path.string() + ": not 8-bit mono PCM";
    case ClickFileStatus::Ok:
      break;
  }
  return path.string();
}

// Positions in the wait lists: a stop request is looked at first.
constexpr int STOP_SIGNALLED = 0;

std::uint32_t SeedFrom(const std::optional<std::uint32_t>& seed) {
  if (seed) return *seed;
  std::random_device entropy;
  return entropy();
}

std::unique_ptr<WaveOutputDevice> DeviceOrPlatform(std::unique_ptr<WaveOutputDevice> device) {
  if (device) return device;
  return std::make_unique<PlatformWaveOutputDevice>();
}

}  // namespace

ClickGenerator::ClickGenerator() : ClickGenerator(Settings{}) {}

ClickGenerator::ClickGenerator(Settings settings)
    : clickFile_(std::move(settings.clickFile)),
      report_(settings.report),
      random_(SeedFrom(settings.seed)),
      doneEvent_(sys::ResetMode::Auto, false, DONE_EVENT_NAME),
      geigerClickEvent_(sys::ResetMode::Manual),
      stopEvent_(sys::ResetMode::Manual),
      device_(DeviceOrPlatform(std::move(settings.device))) {
  if (!thread_.Create([this] { return ThreadProc(); }, /*suspended=*/true)) {
    state_ = State::Failed;
    return;
  }
  thread_.Resume();
}

ClickGenerator::~ClickGenerator() { Stop(); }

void ClickGenerator::Stop() {
  stopEvent_.Set();
  thread_.Join();
}

unsigned ClickGenerator::ThreadProc() {
  const std::optional<ClickShape> shape = InitialiseDevice();
  if (!shape) {
    state_ = State::Failed;
    return 0;
  }
  ClickFilter filter(*shape);
  PlayWhileShown(filter);
  state_ = State::Stopped;
  return 0;
}

std::optional<ClickShape> ClickGenerator::InitialiseDevice() {
  const std::filesystem::path path =
      clickFile_.empty() ? sys::FileRoot::Instance().Map(CLICK_FILE_DEVICE_PATH) : clickFile_;
  ClickWaveFile clickFile;
  if (const ClickFileStatus status = ReadClickWaveFile(path, clickFile); status != ClickFileStatus::Ok) {
    if (report_) report_->ReportAt(CLICK_FILE_ERROR_TEXT, CLICK_FILE_ERROR_CAPTION, ClickFileProblem(path, status));
    return std::nullopt;
  }

  const auto onBlockDone = [this] { doneEvent_.Set(); };
  bool opened = false;
  for (unsigned index = 0; !opened && index < device_->GetNumDevs(); ++index)
    opened = device_->Open(index, clickFile.format, onBlockDone) == sound::MMSYSERR_NOERROR;
  if (!opened) return std::nullopt;
  device_->SetVolume(sound::FULL_VOLUME);

  waveHeader_.data = waveData_.data();
  waveHeader_.bufferLength = static_cast<std::uint32_t>(waveData_.size());
  waveHeader_.flags = 0;
  if (device_->PrepareHeader(waveHeader_) != sound::MMSYSERR_NOERROR) return std::nullopt;
  return clickFile.shape;
}

void ClickGenerator::PlayWhileShown(ClickFilter& filter) {
  // A block written and not yet known to be played. Only such a block is waited for: before the
  // first block, or after a write that failed, no device would ever report one done.
  bool blockInDevice = false;
  for (;;) {
    if (WaitUntilShown() == STOP_SIGNALLED) return;
    state_ = State::Playing;

    const bool pulse = BlockCarriesPulse(random_.Next(), clickLevel_.load(std::memory_order_relaxed));
    filter.ComputeBlock(pulse, stagingBlock_);

    if (blockInDevice && !WaitUntilPlayed()) return;
    blockInDevice = false;
    // The screen was left while the previous block played: that block was the last one heard.
    if (!geigerClickEvent_.IsSet()) continue;

    waveData_ = stagingBlock_;
    const sound::MmResult result = device_->Write(waveHeader_);
    if (result == sound::MMSYSERR_NOERROR) {
      blockInDevice = true;
    } else {
      ReportWriteError(result);
    }
  }
}

int ClickGenerator::WaitUntilShown() {
  // Waiting is reported only once the screen is seen to be gone, and always before the wait
  // blocks: a screen left between a look and the wait must not leave the state at Playing.
  const int signalled = sys::WaitFor({&stopEvent_, &geigerClickEvent_}, 0);
  if (signalled != sys::WAIT_TIMED_OUT) return signalled;
  state_ = State::Waiting;
  return sys::WaitFor({&stopEvent_, &geigerClickEvent_}, sys::INFINITE);
}

bool ClickGenerator::WaitUntilPlayed() {
  while (!(waveHeader_.flags.load() & sound::WHDR_DONE))
    if (sys::WaitFor({&stopEvent_, &doneEvent_}, sys::INFINITE) == STOP_SIGNALLED) return false;
  return true;
}

void ClickGenerator::ReportWriteError(sound::MmResult result) {
  std::string text = device_->GetErrorText(result);
  if (text.size() > MAX_ERROR_TEXT_CHARS) text.resize(MAX_ERROR_TEXT_CHARS);
  Report(text, WRITE_ERROR_CAPTION);
}

void ClickGenerator::Report(const std::string& text, const std::string& caption) {
  if (report_) report_->Report(text, caption);
}

}  // namespace audio
