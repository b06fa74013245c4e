/*
 * Steps through a beacon's elements (id, length, data) and leaves the SSID and DS channel in the
 * receiver state, where ParseBeaconCapture reads them after the walk.
 */
#include <algorithm>
#include <cstring>

#include "model/frame_parsers.h"

namespace model {

void WalkInformationElements(ReceiverState& state, const TableGuard& guard, const uint8_t* bytes, int16_t n) {
  if (n <= 0 || bytes == nullptr) return;
  const ByteReader elements(bytes, static_cast<size_t>(std::min(n, ELEMENT_COPY_LIMIT)));
  char (&ssid)[64] = state.BeaconSsid(guard);
  size_t p = 0;
  while (p < elements.Size()) {
    const uint8_t id = elements.U8(p);
    if (!elements.Covers(p, 2)) return;
    const size_t length = elements.U8(p + 1);
    const size_t data = p + 2;
    // An element whose data runs past what was received is not read at all.
    if (!elements.Covers(data, length)) return;
    switch (id) {
      case ELEMENT_SSID: {
        std::memset(ssid, 0, sizeof ssid);
        const size_t kept = std::min<size_t>(length, SSID_MAX_LENGTH);
        // At most 32 of the 64 zeroed bytes are filled, so the text keeps its zero end.
        for (size_t i = 0; i < kept; ++i) ssid[i] = static_cast<char>(elements.U8(data + i));
        break;
      }
      case ELEMENT_DS_PARAMETERS:
        if (length >= 1) state.Measured().dsChannel = elements.U8(data);
        break;
      case ELEMENT_SUPPORTED_RATES:
      case ELEMENT_FH_PARAMETERS:
      case ELEMENT_CF_PARAMETERS:
      case ELEMENT_TIM:
      case ELEMENT_IBSS_PARAMETERS:
      case ELEMENT_CHALLENGE_TEXT:
        break;
      default:
        return;  // the walk knows no element beyond these
    }
    // For 00 02 41 42 03 01 06, p goes 0, 4, 7: SSID "AB", then channel 6. Even an empty element
    // moves p by 2, so the loop ends.
    p = data + length;
  }
}

}  // namespace model
