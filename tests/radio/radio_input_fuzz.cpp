// Fuzz target for everything kq3-radio reads from outside: capture files and streams (through
// the same reader and board as the program), single captured packets of either link type in
// every mode, and the host's byte stream with a radio whose tuning now works, now fails.
//
// Built with libFuzzer under the fuzz preset; otherwise a plain program that feeds it each file
// named on its command line, so ordinary CI replays the corpus.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "boardkit/dot11/captured_packet.h"
#include "boardkit/wire/host_message_decoder.h"
#include "radio/board/radio_board.h"
#include "radio/capture/capture_file_source.h"

namespace {

using radio::RadioBoard;

enum Target : std::uint8_t { CAPTURE_STREAM, PACKET, HOST_STREAM, TARGETS };

constexpr std::uint8_t MODES[] = {0, 1, 2, 4, 6, 8, 9};

// Refuses every third request, so both ways through the tuning are taken.
class FlakyTuner : public radio::ChannelTuner {
 public:
  sys::Result<radio::ChannelSet> AllowedChannels() override { return radio::ChannelSet().set().reset(0); }
  sys::Status SetChannel(int channel) override {
    if (++calls_ % 3 == 0) return sys::Failure("refused " + std::to_string(channel));
    return {};
  }
  bool Present() const override { return calls_ % 7 != 0; }
  const std::string& Name() const override { return name_; }

 private:
  int calls_ = 0;
  std::string name_ = "fuzz0";
};

void Drain(RadioBoard& board, boardkit::SimMillis now) {
  std::vector<boardkit::BoardMessage> out;
  board.Advance(now, out);
}

// The bytes as a whole capture, read by the program's own source until it says the end.
void FeedCaptureStream(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("fuzz-capture", 0);
  if (fd < 0) return;
  if (write(fd, data, size) == static_cast<ssize_t>(size)) {
    RadioBoard board({"fuzz", "fuzz", true}, nullptr, nullptr);
    board.OnHostMessage(boardkit::HostMessage{3, {4}}, 0);
    auto opened = radio::CaptureFileSource::Open("/proc/self/fd/" + std::to_string(fd), true, board, nullptr);
    std::unique_ptr<radio::CaptureFileSource> source = opened ? *std::move(opened) : nullptr;
    for (boardkit::SimMillis t = 1; source && !source->Ended(); ++t) {
      pollfd p{source->Fd(), POLLIN, 0};
      poll(&p, p.fd >= 0 ? 1 : 0, 100);
      source->ReadReady(static_cast<double>(t) / 1000.0);
      Drain(board, t);
    }
  }
  close(fd);
}

// One packet, its link type from the first byte, heard in every mode.
void FeedPacket(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const int linkType = data[0] & 1 ? boardkit::LINKTYPE_IEEE802_11_RADIOTAP : boardkit::LINKTYPE_IEEE802_11;
  const std::optional<boardkit::CapturedPacket> packet = boardkit::ReadCapturedPacket(linkType, data + 1, size - 1, size - 1);
  if (!packet) return;
  FlakyTuner tuner;
  RadioBoard board({"fuzz", "fuzz", false}, &tuner, nullptr);
  boardkit::SimMillis t = 0;
  for (std::uint8_t mode : MODES) {
    board.OnHostMessage(boardkit::HostMessage{3, {mode}}, t);
    for (int i = 0; i < 3; ++i, t += 150) {
      board.OnPacket(*packet, t);
      Drain(board, t);
    }
  }
}

void FeedHostStream(const std::uint8_t* data, std::size_t size) {
  boardkit::HostMessageDecoder decoder;
  FlakyTuner tuner;
  RadioBoard board({"fuzz", "fuzz", false}, &tuner, nullptr);
  for (std::size_t i = 0; i < size; ++i) {
    const auto now = static_cast<boardkit::SimMillis>(i * 10);
    if (decoder.Feed(data[i]) == boardkit::HostDecodeStatus::Message) board.OnHostMessage(decoder.Message(), now);
    decoder.TakeDropped();
    if (i % 16 == 0) Drain(board, now);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto target = static_cast<Target>(data[0] % TARGETS);
  ++data, --size;
  switch (target) {
    case CAPTURE_STREAM:
      FeedCaptureStream(data, size);
      break;
    case PACKET:
      FeedPacket(data, size);
      break;
    case HOST_STREAM:
      FeedHostStream(data, size);
      break;
    case TARGETS:
      break;
  }
  return 0;
}
