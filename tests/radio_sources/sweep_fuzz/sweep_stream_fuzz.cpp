// Fuzz target for what a sweep program writes: the bytes, cut into pieces as a pipe delivers
// them, through the line splitter and the sweep assembler, and every completed sweep resampled to
// the band and to every channel.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "radio/sources/line_splitter.h"
#include "radio/sources/sweep_spectrum.h"

namespace {

constexpr std::size_t MAX_LINE_BYTES = 4096;  // small, so overlong lines are reached

void Resample(const radio::Sweep& sweep) {
  radio::ResampleBand(sweep);
  for (int channel = 0; channel <= 15; ++channel) radio::ResampleChannel(sweep, channel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets the size of the pieces the stream arrives in.
  const std::size_t piece = 1 + data[0] % 97;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  radio::LineSplitter splitter(MAX_LINE_BYTES);
  radio::SweepAssembler assembler;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    splitter.Feed(stream.substr(at, piece), lines);
    for (const std::string& line : lines) {
      if (std::optional<radio::Sweep> sweep = assembler.AddLine(line)) Resample(*sweep);
    }
    lines.clear();
  }
  splitter.Finish(lines);
  for (const std::string& line : lines) {
    if (std::optional<radio::Sweep> sweep = assembler.AddLine(line)) Resample(*sweep);
  }
  if (std::optional<radio::Sweep> sweep = assembler.Finish()) Resample(*sweep);
  return 0;
}
