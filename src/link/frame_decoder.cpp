#include "link/frame_decoder.h"

#include <algorithm>
#include <cstring>

namespace boardlink {
namespace {

constexpr std::uint32_t READ_NOTHING = 0;
constexpr std::uint32_t READ_ONE = 1;

std::uint16_t Number(DecoderState state) { return static_cast<std::uint16_t>(state); }

// Only the bytes the previous frame wrote can be non-zero, so clearing them restores an all-zero
// payload without touching all 8192 bytes for every garbage byte between frames.
void BeginFrame(BoardFrame& frame) {
  std::memset(frame.payload, 0, std::min<std::size_t>(frame.length, BOARD_FRAME_MAX_PAYLOAD));
  frame.length = 0;
}

// False when the payload is full: the frame is then broken and nothing is written.
bool Append(BoardFrame& frame, std::uint8_t byte) {
  if (frame.length >= BOARD_FRAME_MAX_PAYLOAD) return false;
  frame.payload[frame.length] = byte;
  ++frame.length;
  return true;
}

}  // namespace

std::uint32_t DecodeStep(std::uint16_t& decoderState, BoardFrame& frame, const std::uint8_t* bytes,
                         std::uint32_t count, FrameSink& sink) {
  const bool gotByte = count > 0;
  const std::uint8_t byte = gotByte ? bytes[0] : 0;

  // Every way of losing a frame ends the same: back to Idle without reading, so the byte that
  // broke the frame is not taken as the start of the next one.
  auto abandon = [&decoderState]() {
    decoderState = Number(DecoderState::Idle);
    return READ_NOTHING;
  };
  auto next = [&decoderState](DecoderState state, std::uint32_t toRead) {
    decoderState = Number(state);
    return toRead;
  };

  switch (static_cast<DecoderState>(decoderState)) {
    case DecoderState::AwaitEscape:
      return gotByte && byte == FRAME_ESCAPE ? next(DecoderState::AwaitStart, READ_ONE) : abandon();

    case DecoderState::AwaitStart:
      return gotByte && byte == FRAME_START ? next(DecoderState::Type, READ_ONE) : abandon();

    case DecoderState::Type:
      if (!gotByte) return abandon();
      frame.type = byte;
      return next(byte == FRAME_ESCAPE ? DecoderState::TypeFiller : DecoderState::Payload, READ_ONE);

    case DecoderState::TypeFiller:
      return gotByte ? next(DecoderState::Payload, READ_ONE) : abandon();

    case DecoderState::Payload:
      if (!gotByte) return abandon();
      if (byte == FRAME_ESCAPE) return next(DecoderState::PayloadEscape, READ_ONE);
      return Append(frame, byte) ? next(DecoderState::Payload, READ_ONE) : abandon();

    case DecoderState::PayloadEscape:
      // A time-out here still asks for one byte; the Idle step that follows does not look at it,
      // so that byte is dropped before the search for the next start begins.
      if (!gotByte) return next(DecoderState::Idle, READ_ONE);
      if (byte == FRAME_END) {
        decoderState = Number(DecoderState::FrameDone);
        sink.OnFrame(frame.type, frame.payload, frame.length);
        return READ_NOTHING;
      }
      if (byte == FRAME_ESCAPED_BYTE && Append(frame, FRAME_ESCAPE))
        return next(DecoderState::Payload, READ_ONE);
      return abandon();

    case DecoderState::FrameDone:
      return next(DecoderState::Idle, READ_NOTHING);

    case DecoderState::Idle:
    default:
      BeginFrame(frame);
      return next(DecoderState::AwaitEscape, READ_ONE);
  }
}

}  // namespace boardlink
