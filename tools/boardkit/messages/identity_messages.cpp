#include "boardkit/messages/identity_messages.h"

namespace boardkit {
namespace {

Bytes ZeroTerminated(std::string_view text) {
  Bytes payload;
  ByteWriter w(payload);
  w.Text(text.substr(0, BOARD_TEXT_MAX_CHARS));
  w.U8(0);
  return payload;
}

}  // namespace

BoardMessage BuildFirmwareVersionMessage(std::string_view version) {
  return MakeMessage(BoardMessageType::FirmwareVersion, ZeroTerminated(version));
}

BoardMessage BuildSerialNumberMessage(std::string_view serial) {
  return MakeMessage(BoardMessageType::SerialNumber, ZeroTerminated(serial));
}

}  // namespace boardkit
