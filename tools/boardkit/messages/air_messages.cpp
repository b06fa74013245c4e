#include "boardkit/messages/air_messages.h"

#include "link/extended_messages.h"

namespace boardkit {
namespace {

constexpr std::size_t PLCP_HEADER_BYTES = 4;

}  // namespace

std::optional<BoardMessage> BuildAirCapture(int frequencyMhz, const air::Phy& phy, bool hopping, const CaptureHeader& header,
                                            const Bytes& frame) {
  const Bytes capture = BuildCapturePayload(header, frame);
  boardlink::AirCapture message;
  message.frequencyMhz = frequencyMhz;
  message.phy = phy;
  message.airLength = static_cast<std::uint16_t>(frame.size() > PLCP_HEADER_BYTES ? frame.size() - PLCP_HEADER_BYTES : 0);
  message.flags = hopping ? boardlink::AIR_CAPTURE_HEARD_WHILE_HOPPING : 0;
  message.capture = capture;
  sys::Result<std::vector<std::uint8_t>> body = boardlink::EncodeAirCapture(message);
  if (!body) return std::nullopt;
  return BoardMessage{boardlink::BOARD_AIR_CAPTURE, std::move(*body), false};
}

std::optional<BoardMessage> BuildAirChannelReport(int primaryMhz) {
  sys::Result<std::vector<std::uint8_t>> body =
      boardlink::EncodeAirChannel({primaryMhz, air::ChannelWidth::MHz20, primaryMhz});
  if (!body) return std::nullopt;
  return BoardMessage{boardlink::BOARD_AIR_CHANNEL, std::move(*body), false};
}

}  // namespace boardkit
