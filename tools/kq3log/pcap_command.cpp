// kq3log pcap: every captured 802.11 frame as a radiotap packet, for Wireshark and tshark.
//
// The board hands over each frame without its FCS, with the level it measured, the PLCP SIGNAL
// byte that names the rate, and frameValid for whether the frame arrived intact. The radio header
// carries those as the dBm antenna signal, the rate, and the bad-FCS flag; the channel frequency
// is that of the latest channel report, and the time that of the latest time stamp.
#include <array>
#include <cinttypes>

#include "kq3log/commands.h"
#include "kq3log/export_to_file.h"
#include "kq3log/pcap_writer.h"
#include "kq3log/radiotap_header.h"
#include "logreader/board_records.h"
#include "logreader/capture_record.h"
#include "logreader/record_types.h"

namespace kq3log {

namespace lr = logreader;

namespace {

class PcapSink : public ExportSink {
 public:
  explicit PcapSink(std::FILE* out) : writer_(out) { writer_.WriteFileHeader(); }

  void OnRecord(const lr::LogRecord& record, const lr::LogContext& context) override {
    if (!lr::IsCaptureType(record.type)) return;
    const auto capture = lr::DecodeCapture(record.Body());
    if (!capture || capture->mpdu.Size() == 0) {
      ++skipped_;
      return;
    }
    RadioInfo radio;
    radio.flags = capture->frameValid ? 0 : RADIOTAP_FLAG_BAD_FCS;
    radio.rate500kbps = lr::Rate500kbps(capture->plcpSignal);
    if (context.Channel() != 0) radio.frequencyMhz = static_cast<uint16_t>(lr::ChannelFrequencyMhz(context.Channel()));
    radio.antennaSignalDbm = capture->rssiDbm;
    uint8_t header[RADIOTAP_MAX_SIZE];
    const size_t headerLength = BuildRadiotapHeader(radio, header);

    const size_t length = capture->mpdu.Size();
    capture->mpdu.CopyOut(0, frame_.data(), length);
    // The length on the air, for a frame the message carries only part of.
    const size_t onAir = capture->frameLength > lr::PLCP_HEADER_SIZE ? capture->frameLength - lr::PLCP_HEADER_SIZE : 0;
    const int64_t seconds = context.Time() ? context.Time()->EpochSeconds() : 0;
    writer_.WritePacket(seconds, 0, {header, headerLength}, {frame_.data(), length},
                        static_cast<uint32_t>(headerLength + onAir));
  }

  uint64_t LeftOut() const override { return skipped_; }

 private:
  PcapWriter writer_;
  std::array<uint8_t, lr::MAX_MESSAGE_PAYLOAD> frame_{};
  uint64_t skipped_ = 0;
};

}  // namespace

int RunPcap(const CommandLine& line, const WalkSettings& settings) {
  return ExportToFile(line, settings, "captures without an 802.11 frame",
                      [](std::FILE* out) { return std::make_unique<PcapSink>(out); });
}

}  // namespace kq3log
