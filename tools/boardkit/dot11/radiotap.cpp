#include "boardkit/dot11/radiotap.h"

#include <string>
#include <vector>

#include "platform/sys/byte_reader.h"

namespace boardkit {
namespace {

constexpr int BIT_RADIOTAP_NAMESPACE = 29;
constexpr int BIT_VENDOR_NAMESPACE = 30;
constexpr int BIT_EXTENDED = 31;
constexpr std::size_t FIXED_HEADER_BYTES = 8;  // version, pad, length, the first present word
constexpr std::size_t MAX_PRESENT_WORDS = 16;

struct FieldShape {
  std::size_t align;
  std::size_t size;
};

// Alignment and size of the fields of the radiotap namespace, by bit number; size 0: unknown.
constexpr FieldShape FIELD_SHAPES[] = {
    {8, 8},   // 0 TSFT
    {1, 1},   // 1 flags
    {1, 1},   // 2 rate
    {2, 4},   // 3 channel
    {2, 2},   // 4 FHSS
    {1, 1},   // 5 antenna signal, dBm
    {1, 1},   // 6 antenna noise, dBm
    {2, 2},   // 7 lock quality
    {2, 2},   // 8 TX attenuation
    {2, 2},   // 9 TX attenuation, dB
    {1, 1},   // 10 TX power
    {1, 1},   // 11 antenna
    {1, 1},   // 12 antenna signal, dB
    {1, 1},   // 13 antenna noise, dB
    {2, 2},   // 14 RX flags
    {2, 2},   // 15 TX flags
    {1, 1},   // 16 RTS retries
    {1, 1},   // 17 data retries
    {4, 8},   // 18 extended channel
    {1, 3},   // 19 MCS
    {4, 8},   // 20 A-MPDU status
    {2, 12},  // 21 VHT
    {8, 12},  // 22 timestamp
    {2, 12},  // 23 HE
    {2, 12},  // 24 HE-MU
    {2, 6},   // 25 HE-MU other user
    {1, 1},   // 26 zero-length PSDU
    {2, 4},   // 27 L-SIG
};
constexpr int KNOWN_FIELDS = static_cast<int>(std::size(FIELD_SHAPES));

std::size_t AlignUp(std::size_t offset, std::size_t align) { return (offset + align - 1) / align * align; }

}  // namespace

std::size_t RadiotapFieldSize(int field) {
  return field >= 0 && field < KNOWN_FIELDS ? FIELD_SHAPES[field].size : 0;
}

sys::Result<std::size_t> WalkRadiotapFields(std::span<const std::uint8_t> header,
                                            const std::function<void(int field, std::size_t offset)>& visit) {
  const sys::ByteReader whole(header.data(), header.size());
  if (!whole.Covers(0, FIXED_HEADER_BYTES))
    return sys::Failure("radiotap header of " + std::to_string(header.size()) + " bytes");
  if (whole.U8(0) != 0) return sys::Failure("radiotap version " + std::to_string(whole.U8(0)));
  const std::size_t length = whole.U16Le(2);
  if (length < FIXED_HEADER_BYTES || length > header.size())
    return sys::Failure("radiotap length " + std::to_string(length) + " with " + std::to_string(header.size()) + " bytes");
  const sys::ByteReader r(header.data(), length);  // fields never reach into the frame

  std::vector<std::uint32_t> words;
  std::size_t offset = 4;
  for (;;) {
    if (!r.Covers(offset, 4)) return sys::Failure("radiotap present words run past its length");
    const std::uint32_t word = r.U32Le(offset);
    words.push_back(word);
    offset += 4;
    if (!(word >> BIT_EXTENDED & 1)) break;
    if (words.size() == MAX_PRESENT_WORDS)
      return sys::Failure("radiotap has more than " + std::to_string(MAX_PRESENT_WORDS) + " present words");
  }

  bool radiotapNamespace = true;
  bool firstWordOfNamespace = true;
  std::size_t skipVendorBytes = 0;
  for (std::uint32_t word : words) {
    if (!radiotapNamespace) {
      // Vendor fields are opaque; their data is skipped once, with the namespace's first word.
      if (firstWordOfNamespace) offset += skipVendorBytes;
    } else {
      for (int bit = 0; bit < BIT_RADIOTAP_NAMESPACE; ++bit) {
        if (!(word >> bit & 1)) continue;
        // Bits beyond the first word of a namespace name fields 32 and up; none is defined.
        if (!firstWordOfNamespace || bit >= KNOWN_FIELDS) return length;
        const FieldShape shape = FIELD_SHAPES[bit];
        offset = AlignUp(offset, shape.align);  // aligned to the header's start
        if (!r.Covers(offset, shape.size)) return length;
        visit(bit, offset);
        offset += shape.size;
      }
    }
    const bool toRadiotap = word >> BIT_RADIOTAP_NAMESPACE & 1;
    const bool toVendor = word >> BIT_VENDOR_NAMESPACE & 1;
    if (toVendor) {
      // The vendor namespace header: OUI, sub-namespace, and how many data bytes to skip.
      offset = AlignUp(offset, 2);
      if (!r.Covers(offset + 4, 2)) return length;
      skipVendorBytes = r.U16Le(offset + 4);
      offset += 6;
      radiotapNamespace = false;
      firstWordOfNamespace = true;
    } else if (toRadiotap) {
      radiotapNamespace = true;
      firstWordOfNamespace = true;
    } else {
      firstWordOfNamespace = false;
    }
  }
  return length;
}

std::optional<RadiotapInfo> ParseRadiotap(const std::uint8_t* data, std::size_t size) {
  RadiotapInfo info;
  const sys::ByteReader r(data, size);
  const auto length = WalkRadiotapFields({data, size}, [&](int field, std::size_t offset) {
    switch (field) {
      case RADIOTAP_FLAGS:
        info.flags = r.U8(offset);
        break;
      case RADIOTAP_RATE:
        info.rate500kbps = r.U8(offset);
        break;
      case RADIOTAP_CHANNEL:
        info.frequencyMhz = r.U16Le(offset);
        break;
      case RADIOTAP_ANTENNA_SIGNAL:
        if (!info.antennaSignalDbm) info.antennaSignalDbm = r.I8(offset);
        break;
      case RADIOTAP_TX_FLAGS:
        info.transmitted = true;
        break;
      default:
        break;
    }
  });
  if (!length) return std::nullopt;
  info.headerLength = *length;
  return info;
}

}  // namespace boardkit
