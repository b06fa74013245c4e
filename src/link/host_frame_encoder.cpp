#include "link/host_frame_encoder.h"

#include "link/board_frame.h"

namespace boardlink {
namespace {

// Appends bytes while they fit; remembers when one did not.
class FrameWriter {
 public:
  explicit FrameWriter(HostFrame& out) : out_(out) { out_.length = 0; }

  void Raw(std::uint8_t byte) {
    if (out_.length == out_.bytes.size()) {
      overflowed_ = true;
      return;
    }
    out_.bytes[out_.length++] = byte;
  }

  // A type 11 is followed by a filler the board skips; a data byte 11 by the 14 that marks it as
  // data. Both fillers are the same byte, so one escape serves both.
  void Escaped(std::uint8_t byte) {
    Raw(byte);
    if (byte == FRAME_ESCAPE) Raw(FRAME_ESCAPED_BYTE);
  }

  bool Overflowed() const { return overflowed_; }

  bool Finish() {
    if (overflowed_) out_.length = 0;
    return !overflowed_;
  }

 private:
  HostFrame& out_;
  bool overflowed_ = false;
};

}  // namespace

bool EncodeHostFrame(std::uint8_t type, const std::uint8_t* data, std::size_t n, HostFrame& out) {
  FrameWriter writer(out);
  writer.Raw(FRAME_ESCAPE);
  writer.Raw(FRAME_START);
  writer.Escaped(type);
  for (std::size_t i = 0; i < n && !writer.Overflowed(); ++i) writer.Escaped(data[i]);
  writer.Raw(FRAME_ESCAPE);
  writer.Raw(FRAME_END);
  return writer.Finish();
}

}  // namespace boardlink
