#include "platform/sound/wave_out.h"

#include <utility>

#include "platform/sound/mixer.h"
#include "platform/sound/playback_engine.h"
#include "platform/sound/sample_conversion.h"

namespace sound {

WaveOut::~WaveOut() { Close(); }

unsigned WaveOut::GetNumDevs() { return 1; }

MmResult WaveOut::Open(unsigned deviceIndex, const PcmWaveFormat& format, std::function<void()> onBlockDone) {
  if (stream_) return MMSYSERR_ALLOCATED;
  if (deviceIndex >= GetNumDevs()) return MMSYSERR_BADDEVICEID;
  if (!CheckPlayable(format)) return WAVERR_BADFORMAT;
  format_ = format;
  stream_ = PlaybackEngine::Instance().GetMixer().OpenStream(std::move(onBlockDone));
  return MMSYSERR_NOERROR;
}

MmResult WaveOut::SetVolume(std::uint32_t volume) {
  if (!stream_) return MMSYSERR_INVALHANDLE;
  PlaybackEngine::Instance().GetMixer().SetVolume(*stream_, volume);
  return MMSYSERR_NOERROR;
}

MmResult WaveOut::PrepareHeader(WaveHeader& header) {
  if (!stream_) return MMSYSERR_INVALHANDLE;
  if (!header.data || header.bufferLength == 0) return MMSYSERR_INVALPARAM;
  if (header.flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // Adds the one flag and keeps the others, so preparing a header twice does no harm.
  header.flags.fetch_or(WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MmResult WaveOut::Write(WaveHeader& header) {
  if (!stream_) return MMSYSERR_INVALHANDLE;
  const std::uint32_t flags = header.flags.load();
  if (!(flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // Must come before Queue: the audio thread may finish the block soon after, and a later store
  // would wipe out its WHDR_DONE. A played header with flags 3 (done, prepared) becomes 18
  // (prepared, in queue), so it can be written again without another PrepareHeader.
  header.flags.store((flags & ~WHDR_DONE) | WHDR_INQUEUE);
  std::vector<std::int16_t> samples = ConvertToOutput(format_, {header.data, header.bufferLength});
  PlaybackEngine::Instance().GetMixer().Queue(*stream_, header, std::move(samples));
  return MMSYSERR_NOERROR;
}

MmResult WaveOut::Close() {
  if (!stream_) return MMSYSERR_INVALHANDLE;
  PlaybackEngine::Instance().GetMixer().CloseStream(stream_);
  stream_.reset();
  return MMSYSERR_NOERROR;
}

std::string WaveOut::GetErrorText(MmResult result) {
  switch (result) {
    case MMSYSERR_NOERROR: return "The call completed without error.";
    case MMSYSERR_BADDEVICEID: return "There is no wave-output device with that number.";
    case MMSYSERR_ALLOCATED: return "The wave-output device is already open.";
    case MMSYSERR_INVALHANDLE: return "The wave-output device is not open.";
    case MMSYSERR_INVALPARAM: return "The sound buffer has no data.";
    case WAVERR_BADFORMAT: return "The wave-output device cannot play sound in this format.";
    case WAVERR_STILLPLAYING: return "The sound buffer is still queued for playing.";
    case WAVERR_UNPREPARED: return "The sound buffer has not been prepared.";
    default: return "Unknown wave-output error " + std::to_string(result) + ".";
  }
}

}  // namespace sound
