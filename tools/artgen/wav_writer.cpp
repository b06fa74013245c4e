#include "artgen/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace artgen {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// The array type admits four letters and their terminator, which is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::vector<std::uint8_t> Header(std::uint32_t dataBytes, std::uint32_t sampleRate, std::uint16_t bitsPerSample) {
  // With one channel, a block is one sample: 2 bytes or 1.
  const std::uint16_t blockAlign = bitsPerSample / 8;
  std::vector<std::uint8_t> out;
  PutTag(out, "RIFF");
  // The 44 header bytes less the 8 of the tag and this size.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, sampleRate);
  Put32(out, sampleRate * blockAlign);
  Put16(out, blockAlign);
  Put16(out, bitsPerSample);
  PutTag(out, "data");
  Put32(out, dataBytes);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeWave16(const std::vector<double>& samples, std::uint32_t sampleRate) {
  std::vector<std::uint8_t> out = Header(static_cast<std::uint32_t>(samples.size() * 2), sampleRate, 16);
  for (double s : samples) {
    // Clamping keeps loud samples from wrapping round; -1 becomes -32767.
    const long value = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
    // Negative values keep their two's complement bits, so -1 is written as FF FF.
    Put16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))));
  }
  return out;
}

std::vector<std::uint8_t> EncodeWave8(const std::vector<std::uint8_t>& samples, std::uint32_t sampleRate) {
  std::vector<std::uint8_t> out = Header(static_cast<std::uint32_t>(samples.size()), sampleRate, 8);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

}  // namespace artgen
