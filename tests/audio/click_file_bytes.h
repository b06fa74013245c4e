// Click files made in memory for the audio tests: the canonical 44-byte header with its fields at
// their fixed offsets, then the data bytes as given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace audio_test {

using Bytes = std::vector<std::uint8_t>;

struct HeaderFields {
  std::uint16_t formatTag = 1;
  std::uint16_t channels = 1;
  std::uint32_t samplesPerSec = 22050;
  std::uint16_t bitsPerSample = 8;
};

inline void PutU16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(Bytes& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
inline void PutTag(Bytes& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

inline Bytes ClickFile(const Bytes& data, HeaderFields fields = {}) {
  const auto blockAlign = static_cast<std::uint16_t>(fields.channels * fields.bitsPerSample / 8);
  Bytes out;
  PutTag(out, "RIFF");
  PutU32(out, static_cast<std::uint32_t>(36 + data.size()));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, fields.formatTag);
  PutU16(out, fields.channels);
  PutU32(out, fields.samplesPerSec);
  PutU32(out, fields.samplesPerSec * blockAlign);
  PutU16(out, blockAlign);
  PutU16(out, fields.bitsPerSample);
  PutTag(out, "data");
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// 256 data bytes of silence with a few bytes set: {index, value}.
inline Bytes SilentClickData(std::initializer_list<std::pair<std::size_t, std::uint8_t>> set = {}) {
  Bytes data(256, 128);
  for (const auto& [index, value] : set) data[index] = value;
  return data;
}

inline Bytes UniformClickData(std::uint8_t value) { return Bytes(256, value); }

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace audio_test
