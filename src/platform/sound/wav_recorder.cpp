#include "platform/sound/wav_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/sound/output_format.h"

namespace sound {
namespace {

constexpr std::size_t HEADER_BYTES = 44;
constexpr off_t RIFF_SIZE_OFFSET = 4;
constexpr off_t DATA_SIZE_OFFSET = 40;
// The RIFF size counts everything after its own field: the rest of the header and the samples.
constexpr std::uint32_t RIFF_SIZE_OF_EMPTY = HEADER_BYTES - 8;
constexpr std::uint32_t BYTES_PER_SAMPLE = OUTPUT_BITS_PER_SAMPLE / 8;
// The most sample bytes whose RIFF size still fits in 32 bits, in whole samples.
constexpr std::uint32_t MAX_DATA_BYTES =
    (std::numeric_limits<std::uint32_t>::max() - RIFF_SIZE_OF_EMPTY) / BYTES_PER_SAMPLE * BYTES_PER_SAMPLE;

// Stores the low 16 bits with the low byte first, as WAV requires whatever the host's byte order:
// 0x1234 becomes 34 12.
void PutU16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* at, std::uint32_t value) {
  PutU16(at, value & 0xFFFF);
  PutU16(at + 2, value >> 16);
}

// The array type admits a four-character literal with its terminating zero, which is not copied.
void PutTag(std::uint8_t* at, const char (&tag)[5]) { std::memcpy(at, tag, 4); }

std::vector<std::uint8_t> EmptyRecordingHeader() {
  std::vector<std::uint8_t> header(HEADER_BYTES);
  std::uint8_t* h = header.data();
  PutTag(h, "RIFF");
  PutU32(h + 4, RIFF_SIZE_OF_EMPTY);
  PutTag(h + 8, "WAVE");
  PutTag(h + 12, "fmt ");
  PutU32(h + 16, 16);  // the PCM fields, no extension
  PutU16(h + 20, 1);   // PCM
  PutU16(h + 22, OUTPUT_CHANNELS);
  PutU32(h + 24, OUTPUT_SAMPLE_RATE);
  // Bytes per second: 22050 samples of one channel at 2 bytes each give 44100.
  PutU32(h + 28, OUTPUT_SAMPLE_RATE * OUTPUT_CHANNELS * BYTES_PER_SAMPLE);
  PutU16(h + 32, OUTPUT_CHANNELS * BYTES_PER_SAMPLE);
  PutU16(h + 34, OUTPUT_BITS_PER_SAMPLE);
  PutTag(h + 36, "data");
  PutU32(h + 40, 0);
  return header;
}

// Writes all of bytes at the current end, going on after partial writes and interruptions.
bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

// Like WriteAll, but at an explicit offset that has to advance with the bytes. pwrite leaves the
// file position alone, so the next Append still continues after the last sample.
bool WriteAllAt(int fd, const std::uint8_t* bytes, std::size_t count, off_t offset) {
  while (count > 0) {
    const ssize_t written = ::pwrite(fd, bytes, count, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
    offset += written;
  }
  return true;
}

}  // namespace

sys::Result<std::unique_ptr<WavRecorder>> WavRecorder::Create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return sys::Failure("cannot create " + path + ": " + std::strerror(errno));
  const std::vector<std::uint8_t> header = EmptyRecordingHeader();
  if (!WriteAll(fd, header.data(), header.size())) {
    sys::Failure failure("cannot write " + path + ": " + std::strerror(errno));
    ::close(fd);
    return failure;
  }
  return std::unique_ptr<WavRecorder>(new WavRecorder(fd));
}

WavRecorder::~WavRecorder() { ::close(fd_); }

void WavRecorder::Append(std::span<const std::int16_t> samples) {
  if (stopped_ || samples.empty()) return;
  // dataBytes_ never exceeds MAX_DATA_BYTES, so the subtraction cannot wrap. With 10 bytes left,
  // room is 5: a batch of 8 samples is cut to 5 and the recording stops.
  const std::size_t room = (MAX_DATA_BYTES - dataBytes_) / BYTES_PER_SAMPLE;
  if (samples.size() > room) {
    samples = samples.first(room);
    stopped_ = true;
  }
  std::vector<std::uint8_t> bytes(samples.size() * BYTES_PER_SAMPLE);
  for (std::size_t i = 0; i < samples.size(); ++i)
    PutU16(&bytes[i * BYTES_PER_SAMPLE], static_cast<std::uint16_t>(samples[i]));
  if (!WriteAll(fd_, bytes.data(), bytes.size())) {
    // Cut off whatever part of the write landed, so the file ends where its header says.
    stopped_ = true;
    if (::ftruncate(fd_, static_cast<off_t>(HEADER_BYTES + dataBytes_)) == 0) ::lseek(fd_, 0, SEEK_END);
    return;
  }
  // Raised only once the whole batch is written, so the sizes never cover samples that are
  // missing.
  dataBytes_ += static_cast<std::uint32_t>(bytes.size());
  if (!WriteSizes()) stopped_ = true;
}

bool WavRecorder::WriteSizes() {
  std::uint8_t size[4];
  // After 100 samples dataBytes_ is 200, so the RIFF size becomes 236 and the data size 200.
  PutU32(size, RIFF_SIZE_OF_EMPTY + dataBytes_);
  if (!WriteAllAt(fd_, size, sizeof size, RIFF_SIZE_OFFSET)) return false;
  PutU32(size, dataBytes_);
  return WriteAllAt(fd_, size, sizeof size, DATA_SIZE_OFFSET);
}

}  // namespace sound
