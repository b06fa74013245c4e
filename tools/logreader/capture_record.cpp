/*
 * Cuts a capture body into its measurements, the frame behind them and the MPDU inside that frame,
 * and converts PLCP rate bytes.
 */
#include "logreader/capture_record.h"

#include "model/capture_layout.h"

namespace logreader {

namespace {
constexpr unsigned KBPS100_PER_500KBPS = 5;
constexpr double KBPS100_PER_MBPS = 10.0;
}  // namespace

std::optional<CaptureRecord> DecodeCapture(const model::ByteReader& body) {
  if (!body.Covers(0, model::CAPTURE_HEADER_SIZE)) return std::nullopt;
  CaptureRecord c;
  c.rssiDbm = body.I8(model::CAPTURE_RSSI);
  c.frameValid = body.U8(model::CAPTURE_FRAME_VALID) != 0;
  c.frameLength = body.U16Le(model::CAPTURE_FRAME_LENGTH);
  c.frame = body.Sub(model::CAPTURE_HEADER_SIZE, c.frameLength);
  // A frame under four bytes still decodes, with plcpSignal 0 and an empty mpdu.
  if (c.frame.Covers(0, PLCP_HEADER_SIZE)) {
    c.plcpSignal = c.frame.U8(model::FRAME_PLCP_SIGNAL);
    c.mpdu = c.frame.Sub(PLCP_HEADER_SIZE, c.frame.Size() - PLCP_HEADER_SIZE);
  }
  return c;
}

std::optional<uint8_t> Rate500kbps(uint8_t plcpSignal) {
  // 5.5 Mbit/s arrives as 55 and gives 11; 22 is not a multiple of 5 and gives nothing.
  if (plcpSignal == 0 || plcpSignal % KBPS100_PER_500KBPS != 0) return std::nullopt;
  return static_cast<uint8_t>(plcpSignal / KBPS100_PER_500KBPS);
}

double RateMbps(uint8_t plcpSignal) { return plcpSignal / KBPS100_PER_MBPS; }

}  // namespace logreader
