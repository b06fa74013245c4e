// Writes output samples into a WAV file (16-bit mono PCM at 22050 Hz) that is valid after every
// write: the samples go first, then the header's two sizes are rewritten to cover them, so a
// program killed at any moment leaves a file that plays everything recorded up to its last write.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/sys/result.h"

namespace sound {

class WavRecorder {
 public:
  // Creates the file, or empties one that exists, with the header of an empty recording; the
  // one-line reason when the file cannot be written.
  static sys::Result<std::unique_ptr<WavRecorder>> Create(const std::string& path);
  ~WavRecorder();
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;

  // Appends the samples. A write that fails (a full disk) ends the recording: the file keeps what
  // was written before, and later samples are dropped. So is everything past the 4 GiB that a WAV
  // file can describe.
  void Append(std::span<const std::int16_t> samples);

 private:
  explicit WavRecorder(int fd) : fd_(fd) {}
  bool WriteSizes();

  int fd_ = -1;
  std::uint32_t dataBytes_ = 0;
  bool stopped_ = false;
};

}  // namespace sound
