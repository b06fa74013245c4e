// The wave-output device: blocks of PCM sound written one after another, each reported back when
// it has been played. The click generator streams its clicks through it.
//
// A block's samples are taken when it is written; when the device has played the block's last
// sample it sets WHDR_DONE in the header's flags and calls the completion given to Open. Blocks
// play at the real-time pace of their samples whatever the backend, unless a test asks for another
// pace (see audio_backend.h), so a writer that waits for each block runs at the same speed with or
// without a loudspeaker.
//
// One thread uses a WaveOut; the completion runs on the backend's audio thread, so it should be
// short (setting an event is what it is for).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sound/mm_result.h"
#include "platform/sound/pcm_format.h"
#include "platform/sound/wave_header.h"

namespace sound {

struct OutputStream;

class WaveOut {
 public:
  WaveOut() = default;
  ~WaveOut();  // closes the device
  WaveOut(const WaveOut&) = delete;
  WaveOut& operator=(const WaveOut&) = delete;

  // Always 1: there is one output, and when nothing can be heard the "none" backend stands in.
  static unsigned GetNumDevs();

  // Opens device deviceIndex for sound in format. WAVERR_BADFORMAT for a format that is not
  // playable PCM (see CheckPlayable); MMSYSERR_ALLOCATED when this object is already open.
  MmResult Open(unsigned deviceIndex, const PcmWaveFormat& format, std::function<void()> onBlockDone);

  // Left volume in the low word, right in the high word, 0xFFFF each for full volume (the
  // default). The output is mono and plays at their mean.
  MmResult SetVolume(std::uint32_t volume);

  // Readies a header for Write: it needs data and a length.
  MmResult PrepareHeader(WaveHeader& header);

  // Queues one block: clears WHDR_DONE and sets WHDR_INQUEUE until it has been played. Only whole
  // frames of bufferLength play. The header must stay alive until it is done or the device closed.
  MmResult Write(WaveHeader& header);

  // Stops at once: blocks not yet played are marked done and their completions called, here.
  MmResult Close();

  // A sentence for a result code, for the message box that reports a failed call.
  static std::string GetErrorText(MmResult result);

 private:
  PcmWaveFormat format_;
  std::shared_ptr<OutputStream> stream_;  // null while closed
};

}  // namespace sound
