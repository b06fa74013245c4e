/*
 * Converts the air extension's messages between byte bodies and typed values, in both directions.
 * Decoders test the body's length before they index into it and a code's range before they cast it
 * to an enum. A refusal comes back as a failure whose text names the offending value or rule. The
 * channel and capture encoders run the same rule checks as their decoders before they write a
 * byte, so both ends hold to one set of limits. Numbers wider than a byte travel low byte first.
 */
#include "link/extended_messages.h"

#include <algorithm>
#include <string>

namespace boardlink {

namespace {

// Offsets in the capture's block of version 1.
constexpr std::size_t BLOCK_LENGTH = 0;
// EncodeAirCapture writes the block by pushing bytes in sequence without using these offsets, so a
// change here needs the same change in its order.
constexpr std::size_t BLOCK_FREQUENCY = 1;  // u16
constexpr std::size_t BLOCK_PHY_CLASS = 3;
constexpr std::size_t BLOCK_WIDTH = 4;
constexpr std::size_t BLOCK_GUARD = 5;
constexpr std::size_t BLOCK_MCS = 6;
constexpr std::size_t BLOCK_STREAMS = 7;
constexpr std::size_t BLOCK_RATE = 8;         // u32
constexpr std::size_t BLOCK_AIR_LENGTH = 12;  // u16
constexpr std::size_t BLOCK_FLAGS = 14;
// Byte 15 is reserved: 0 when sent, not read.

constexpr std::uint8_t KNOWN_CAPTURE_FLAGS = AIR_CAPTURE_HEARD_WHILE_HOPPING;
// DecodeAirEnabled masks the received band byte with this; a band left out here is dropped without
// an error.
constexpr std::uint8_t KNOWN_BANDS = BandBit(air::Band::GHz2_4) | BandBit(air::Band::GHz5) | BandBit(air::Band::GHz6);

// Low byte first: 6C 09 gives 0x096C, 2412. There is no bounds check, so the caller must have made
// sure that offset + 1 lies inside the span.
std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
// Low half first. Each half is widened to 32 bits before the shift; a 16-bit value would otherwise
// be promoted to signed int, and a high half of 0x8000 or more would reach its sign bit.
std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(U16(bytes, offset)) | static_cast<std::uint32_t>(U16(bytes, offset + 2)) << 16;
}
// Keeps the low 16 bits and drops anything above them silently, so range checks belong before the
// call.
void PutU16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

std::string Count(std::size_t n) { return std::to_string(n); }

// The length must match exactly: a body that is too long is refused just like a short one. The
// text in what opens the failure message.
sys::Status CheckLength(std::span<const std::uint8_t> body, std::size_t wanted, const char* what) {
  if (body.size() == wanted) return {};
  return sys::Failure(std::string(what) + " of " + Count(body.size()) + " bytes, not " + Count(wanted));
}

// Only 0 is refused, in line with AnnouncedAirVersion, which takes a 0 for no announcement. Higher
// versions pass, and it is left to the caller to compare them with what it supports.
sys::Status CheckVersion(std::uint8_t version) {
  if (version != 0) return {};
  return sys::Failure("air extension version 0");
}

// A single comparison is enough only while MHz80Plus80 has the highest code and the codes below it
// have no gaps; a width added after it must take its place here.
bool IsWidth(std::uint8_t code) { return code <= static_cast<std::uint8_t>(air::ChannelWidth::MHz80Plus80); }

// What each class may carry: the MCS classes their MCS and stream ranges, DSSS and OFDM neither.
sys::Status CheckPhy(const air::Phy& phy) {
  switch (phy.phyClass) {
    case air::PhyClass::Dsss:
    case air::PhyClass::Ofdm:
      // Having no MCS and no streams to tell of is written as MCS 0 with one stream; a stream
      // count of 0 is refused.
      if (phy.mcs != 0 || phy.streams != 1) return sys::Failure("a DSSS or OFDM frame with an MCS or streams");
      return {};
    case air::PhyClass::Ht:
      if (phy.mcs > 76 || phy.streams < 1 || phy.streams > 4) return sys::Failure("HT MCS or streams out of range");
      return {};
    case air::PhyClass::Vht:
      if (phy.mcs > 9 || phy.streams < 1 || phy.streams > 8) return sys::Failure("VHT MCS or streams out of range");
      return {};
    case air::PhyClass::He:
      if (phy.mcs > 11 || phy.streams < 1 || phy.streams > 8) return sys::Failure("HE MCS or streams out of range");
      return {};
  }
  // Reached when the value matches no case above. DecodeAirCapture has already turned away codes
  // above He by then.
  return sys::Failure("unknown PHY class");
}

// The 93-byte header, then exactly the frame bytes its length field announces.
sys::Status CheckInnerCapture(std::span<const std::uint8_t> capture) {
  // Must come first: the length field lies within the header, and the unsigned subtraction below
  // would wrap round for a shorter capture.
  if (capture.size() < CAPTURE_HEADER_BYTES)
    return sys::Failure("capture header of " + Count(capture.size()) + " bytes, not " + Count(CAPTURE_HEADER_BYTES));
  // A length field of 100 therefore needs a capture of 93 + 100 = 193 bytes; a length of 0 needs
  // the header alone.
  const std::size_t frameBytes = U16(capture, CAPTURE_FRAME_LENGTH_OFFSET);
  if (capture.size() - CAPTURE_HEADER_BYTES != frameBytes)
    return sys::Failure("frame length " + Count(frameBytes) + " with " + Count(capture.size() - CAPTURE_HEADER_BYTES) +
                        " frame bytes");
  return {};
}

}  // namespace

// Looks behind the first zero byte, which ends the firmware text, for the mark and one version
// byte. A body without them yields nullopt, not an error, and bytes after the version are ignored.
std::optional<std::uint8_t> AnnouncedAirVersion(std::span<const std::uint8_t> body) {
  const auto zero = std::find(body.begin(), body.end(), std::uint8_t{0});
  if (zero == body.end()) return std::nullopt;
  const std::span<const std::uint8_t> after(zero + 1, body.end());
  const std::size_t mark = AIR_ANNOUNCEMENT_MARK.size();
  // The extra byte is the version. This also covers a body that ends at its zero, and keeps the
  // comparison and the index below inside the span.
  if (after.size() < mark + 1) return std::nullopt;
  if (!std::equal(AIR_ANNOUNCEMENT_MARK.begin(), AIR_ANNOUNCEMENT_MARK.end(), after.begin())) return std::nullopt;
  if (after[mark] == 0) return std::nullopt;
  return after[mark];
}

// The text is cut at its first zero because AnnouncedAirVersion searches from the first zero it
// meets; an embedded one would hide the mark.
std::vector<std::uint8_t> AnnouncingFirmwareBody(std::string_view firmwareText, std::uint8_t version) {
  std::vector<std::uint8_t> out(firmwareText.begin(), std::find(firmwareText.begin(), firmwareText.end(), '\0'));
  out.push_back(0);
  out.insert(out.end(), AIR_ANNOUNCEMENT_MARK.begin(), AIR_ANNOUNCEMENT_MARK.end());
  out.push_back(version);
  return out;
}

std::vector<std::uint8_t> EncodeAirEnable(const AirEnable& message) { return {message.version}; }

sys::Result<AirEnable> DecodeAirEnable(std::span<const std::uint8_t> body) {
  if (auto length = CheckLength(body, 1, "air enable"); !length) return sys::Failure(length.Reason());
  if (auto version = CheckVersion(body[0]); !version) return sys::Failure(version.Reason());
  return AirEnable{body[0]};
}

std::vector<std::uint8_t> EncodeAirEnabled(const AirEnabled& message) { return {message.version, message.bands}; }

sys::Result<AirEnabled> DecodeAirEnabled(std::span<const std::uint8_t> body) {
  if (auto length = CheckLength(body, 2, "air enabled"); !length) return sys::Failure(length.Reason());
  if (auto version = CheckVersion(body[0]); !version) return sys::Failure(version.Reason());
  // Bands a later board may add are not ours to show; the ones we know stay.
  return AirEnabled{body[0], static_cast<std::uint8_t>(body[1] & KNOWN_BANDS)};
}

sys::Status CheckAirChannel(const AirChannel& channel) {
  if (!air::ChannelAt(channel.primaryMhz))
    return sys::Failure("no channel has its centre at " + std::to_string(channel.primaryMhz) + " MHz");
  // For 80 MHz the half is 40 and the reach 30, so a primary at 5180 fits a centre of 5210 (offset
  // 30) but not 5220. For 20 MHz the reach is 0 and both centres must be equal.
  const int halfWidth = air::WidthMhz(channel.width) / 2;
  const int offset = channel.centreMhz - channel.primaryMhz;
  // The primary 20 MHz lies wholly inside the width: its centre 10 MHz in from either edge. For
  // 80+80 the centre named is the primary's segment.
  const int reach = channel.width == air::ChannelWidth::MHz80Plus80 ? 30 : halfWidth - 10;
  if (offset < -reach || offset > reach)
    return sys::Failure("a channel of " + std::to_string(air::WidthMhz(channel.width)) + " MHz centred at " +
                        std::to_string(channel.centreMhz) + " MHz does not hold " + std::to_string(channel.primaryMhz) +
                        " MHz");
  return {};
}

sys::Result<std::vector<std::uint8_t>> EncodeAirChannel(const AirChannel& channel) {
  if (auto check = CheckAirChannel(channel); !check) return sys::Failure(check.Reason());
  std::vector<std::uint8_t> out;
  PutU16(out, static_cast<unsigned>(channel.primaryMhz));
  out.push_back(static_cast<std::uint8_t>(channel.width));
  PutU16(out, static_cast<unsigned>(channel.centreMhz));
  return out;
}

sys::Result<AirChannel> DecodeAirChannel(std::span<const std::uint8_t> body) {
  if (auto length = CheckLength(body, AIR_CHANNEL_BYTES, "air channel"); !length) return sys::Failure(length.Reason());
  // Checked before the cast, because CheckAirChannel works out its reach from the width and
  // expects one of the known values.
  if (!IsWidth(body[2])) return sys::Failure("channel width code " + std::to_string(body[2]));
  const AirChannel channel{U16(body, 0), static_cast<air::ChannelWidth>(body[2]), U16(body, 3)};
  if (auto check = CheckAirChannel(channel); !check) return sys::Failure(check.Reason());
  return channel;
}

sys::Result<std::vector<std::uint8_t>> EncodeAirCapture(const AirCapture& message) {
  if (!air::BandAt(message.frequencyMhz))
    return sys::Failure(std::to_string(message.frequencyMhz) + " MHz is in no band");
  if (auto phy = CheckPhy(message.phy); !phy) return sys::Failure(phy.Reason());
  if (auto inner = CheckInnerCapture(message.capture); !inner) return sys::Failure(inner.Reason());
  std::vector<std::uint8_t> out;
  out.reserve(AIR_CAPTURE_BLOCK_BYTES + message.capture.size());
  // The block states its own length, which lets a reader find the capture behind it even when the
  // block has grown.
  out.push_back(AIR_CAPTURE_BLOCK_BYTES);
  PutU16(out, static_cast<unsigned>(message.frequencyMhz));
  out.push_back(static_cast<std::uint8_t>(message.phy.phyClass));
  out.push_back(static_cast<std::uint8_t>(message.phy.width));
  out.push_back(static_cast<std::uint8_t>(message.phy.guard));
  out.push_back(message.phy.mcs);
  out.push_back(message.phy.streams);
  PutU32(out, message.phy.rate100kbps);
  PutU16(out, message.airLength);
  out.push_back(message.flags);
  out.push_back(0);
  out.insert(out.end(), message.capture.begin(), message.capture.end());
  return out;
}

sys::Result<AirCapture> DecodeAirCapture(std::span<const std::uint8_t> body) {
  if (body.empty()) return sys::Failure("air capture without a block");
  const std::size_t block = body[BLOCK_LENGTH];
  // Together with the next check this puts every fixed offset read below inside the body. A longer
  // block is accepted: with 20, the four bytes past the known 16 are skipped.
  if (block < AIR_CAPTURE_BLOCK_BYTES)
    return sys::Failure("air capture block of " + Count(block) + " bytes, not at least " + Count(AIR_CAPTURE_BLOCK_BYTES));
  if (body.size() < block)
    return sys::Failure("air capture of " + Count(body.size()) + " bytes, its block alone " + Count(block));
  if (body[BLOCK_PHY_CLASS] > static_cast<std::uint8_t>(air::PhyClass::He))
    return sys::Failure("PHY class code " + std::to_string(body[BLOCK_PHY_CLASS]));
  if (!IsWidth(body[BLOCK_WIDTH])) return sys::Failure("channel width code " + std::to_string(body[BLOCK_WIDTH]));
  if (body[BLOCK_GUARD] > static_cast<std::uint8_t>(air::GuardInterval::Ns3200))
    return sys::Failure("guard interval code " + std::to_string(body[BLOCK_GUARD]));

  AirCapture message;
  message.frequencyMhz = U16(body, BLOCK_FREQUENCY);
  if (!air::BandAt(message.frequencyMhz)) return sys::Failure(std::to_string(message.frequencyMhz) + " MHz is in no band");
  message.phy.phyClass = static_cast<air::PhyClass>(body[BLOCK_PHY_CLASS]);
  message.phy.width = static_cast<air::ChannelWidth>(body[BLOCK_WIDTH]);
  message.phy.guard = static_cast<air::GuardInterval>(body[BLOCK_GUARD]);
  message.phy.mcs = body[BLOCK_MCS];
  message.phy.streams = body[BLOCK_STREAMS];
  message.phy.rate100kbps = U32(body, BLOCK_RATE);
  if (auto phy = CheckPhy(message.phy); !phy) return sys::Failure(phy.Reason());
  message.airLength = U16(body, BLOCK_AIR_LENGTH);
  // Flags a later board may add mean nothing here and are dropped.
  message.flags = body[BLOCK_FLAGS] & KNOWN_CAPTURE_FLAGS;
  // Starts at the length the block states, not at the constant, so added block bytes are not
  // mistaken for the capture header.
  message.capture = body.subspan(block);
  if (auto inner = CheckInnerCapture(message.capture); !inner) return sys::Failure(inner.Reason());
  return message;
}

}  // namespace boardlink
