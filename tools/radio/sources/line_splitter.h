// Cuts a byte stream into lines for the text sources (sweep programs, gpsd).
//
// Bytes come in whatever pieces the descriptor gives; a line is complete at its '\n' (a '\r'
// before it is dropped). A line longer than the limit is thrown away whole, up to its end, and
// counted, so a peer that never sends a newline costs a fixed amount of memory and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace radio {

class LineSplitter {
 public:
  explicit LineSplitter(std::size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

  // Appends the bytes; every line they complete goes to `lines`, in order.
  void Feed(std::string_view bytes, std::vector<std::string>& lines);
  // The end of the stream: an unterminated last line is handed out as it is (its reader decides
  // whether it is whole); an overlong one is counted.
  void Finish(std::vector<std::string>& lines);

  // Lines dropped because they were longer than the limit.
  std::uint64_t OverlongLines() const { return overlong_; }

 private:
  std::size_t maxLineBytes_;
  std::string partial_;
  bool discarding_ = false;  // inside an overlong line: skip to its end
  std::uint64_t overlong_ = 0;
};

}  // namespace radio
