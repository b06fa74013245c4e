// Arbitrary bodies through the air extension's decoders: the first byte picks the message, the
// rest is its body. Nothing may read outside the body, and whatever decodes must encode to bytes
// that decode to the same message again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "link/extended_messages.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void RoundTripCapture(std::span<const std::uint8_t> body) {
  const auto decoded = boardlink::DecodeAirCapture(body);
  if (!decoded) return;
  const auto encoded = boardlink::EncodeAirCapture(*decoded);
  Require(encoded.Ok());
  const auto again = boardlink::DecodeAirCapture(*encoded);
  Require(again.Ok());
  Require(again->frequencyMhz == decoded->frequencyMhz && again->phy == decoded->phy &&
          again->airLength == decoded->airLength && again->flags == decoded->flags);
  Require(std::vector<std::uint8_t>(again->capture.begin(), again->capture.end()) ==
          std::vector<std::uint8_t>(decoded->capture.begin(), decoded->capture.end()));
}

void RoundTripChannel(std::span<const std::uint8_t> body) {
  const auto decoded = boardlink::DecodeAirChannel(body);
  if (!decoded) return;
  const auto encoded = boardlink::EncodeAirChannel(*decoded);
  Require(encoded.Ok() && std::vector<std::uint8_t>(body.begin(), body.end()) == *encoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0: RoundTripCapture(body); break;
    case 1: RoundTripChannel(body); break;
    case 2:
      if (const auto m = boardlink::DecodeAirEnabled(body)) Require(*boardlink::DecodeAirEnabled(boardlink::EncodeAirEnabled(*m)) == *m);
      break;
    case 3:
      if (const auto m = boardlink::DecodeAirEnable(body)) Require(boardlink::EncodeAirEnable(*m) == std::vector<std::uint8_t>(body.begin(), body.end()));
      break;
    case 4: static_cast<void>(boardlink::AnnouncedAirVersion(body)); break;
  }
  return 0;
}
