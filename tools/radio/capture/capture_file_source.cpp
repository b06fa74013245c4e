#include "radio/capture/capture_file_source.h"

#include <pcap/pcap.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "boardkit/dot11/captured_packet.h"
#include "radio/capture/packet_queue.h"

namespace radio {
namespace {

constexpr std::size_t QUEUE_PACKETS = 1024;
constexpr int PACKETS_PER_CALL = 64;  // the host's messages are read between batches
constexpr int LINE_RECHECK_MS = 5;

}  // namespace

// Held by both the source and the reading thread; whichever lets go last closes the capture.
// linkType is set before the thread starts and not changed after, so it needs no lock.
struct CaptureFileSource::Shared {
  explicit Shared(pcap_t* p) : pcap(p), queue(QUEUE_PACKETS) {}
  ~Shared() { pcap_close(pcap); }
  pcap_t* pcap;
  int linkType = 0;
  PacketQueue queue;
};

sys::Result<std::unique_ptr<CaptureFileSource>> CaptureFileSource::Open(const std::string& path, bool fast,
                                                                        RadioBoard& board,
                                                                        std::function<void(const std::string&)> notice) {
  const bool stream = path == "-";
  const std::string name = stream ? "standard input" : path;
  std::FILE* file = stream ? stdin : std::fopen(path.c_str(), "rbe");  // e: not into a sweep program
  if (!file) {
    return sys::Failure(name + ": cannot be read as a capture (" + std::strerror(errno) + ")");
  }
  char errbuf[PCAP_ERRBUF_SIZE] = {};
  pcap_t* pcap = pcap_fopen_offline(file, errbuf);
  if (!pcap) {
    if (!stream) std::fclose(file);  // libpcap closes it only when it takes it
    return sys::Failure(name + ": cannot be read as a capture (" + errbuf + ")");
  }
  auto shared = std::make_shared<Shared>(pcap);
  shared->linkType = pcap_datalink(pcap);
  if (shared->linkType != boardkit::LINKTYPE_IEEE802_11_RADIOTAP && shared->linkType != boardkit::LINKTYPE_IEEE802_11) {
    return sys::Failure(name + ": link type " + std::to_string(shared->linkType) +
                        " is not 802.11 with radiotap (127) or plain 802.11 (105)");
  }
  if (!shared->queue.Valid()) {
    return sys::Failure(std::string("cannot make an event descriptor: ") + std::strerror(errno));
  }
  // The reader holds the shared part, so a reader still blocked on a silent pipe at the end
  // touches nothing that is gone; the process's end takes it down.
  std::thread([shared] {
    for (;;) {
      pcap_pkthdr* header = nullptr;
      const std::uint8_t* data = nullptr;
      const int got = pcap_next_ex(shared->pcap, &header, &data);
      if (got == PCAP_ERROR_BREAK) {
        shared->queue.End("");
        return;
      }
      if (got != 1) {
        shared->queue.End(pcap_geterr(shared->pcap));
        return;
      }
      QueuedPacket packet;
      packet.timeSeconds = static_cast<double>(header->ts.tv_sec) + static_cast<double>(header->ts.tv_usec) * 1e-6;
      packet.wireBytes = header->len;
      packet.data.assign(data, data + header->caplen);
      if (!shared->queue.Push(std::move(packet))) return;
    }
  }).detach();
  return std::unique_ptr<CaptureFileSource>(
      new CaptureFileSource(std::move(shared), name, stream, fast, board, std::move(notice)));
}

CaptureFileSource::CaptureFileSource(std::shared_ptr<Shared> shared, std::string name, bool stream, bool fast,
                                     RadioBoard& board, std::function<void(const std::string&)> notice)
    : shared_(std::move(shared)),
      name_(std::move(name)),
      stream_(stream),
      paced_(!stream && !fast),
      waitForLine_(!stream && fast),
      board_(board),
      notice_(std::move(notice)) {}

CaptureFileSource::~CaptureFileSource() { shared_->queue.Close(); }

// The reader does not wait for this: until the host measures, it fills the queue and then blocks
// in Push.
bool CaptureFileSource::Started() const { return stream_ || board_.Measuring(); }

// Empty when no packet is queued. The first packet seen ties the two clocks together: stamped
// 100.0 and seen at 5.0, it makes one stamped 102.5 due at 7.5, so the answer is 1.5 at 6.0 and 0
// at 8.0. Each due time comes from the same anchors, so lateness does not add up.
std::optional<double> CaptureFileSource::SecondsUntilDue(double nowSeconds) {
  if (!paced_) return 0.0;
  const std::optional<double> front = shared_->queue.FrontTime();
  if (!front) return std::nullopt;
  if (!wallAnchor_) {
    wallAnchor_ = nowSeconds;
    captureAnchor_ = *front;
  }
  // A clock set back in the capture counts as no pause at all.
  const double due = *wallAnchor_ + std::max(0.0, *front - *captureAnchor_);
  return std::max(0.0, due - nowSeconds);
}

int CaptureFileSource::Fd() {
  if (!Started() || endSaid_) return -1;
  // The queue's descriptor is readable while it holds anything; a paced file waits for the time
  // of its next packet instead, and a fast one for room on the line.
  if (paced_ && shared_->queue.FrontTime()) return -1;
  if (waitForLine_ && board_.LineSpent()) return -1;
  return shared_->queue.Fd();
}

int CaptureFileSource::WaitMs(double nowSeconds) {
  if (!Started() || endSaid_) return -1;
  if (waitForLine_ && board_.LineFull(static_cast<SimMillis>(nowSeconds * 1000.0))) return LINE_RECHECK_MS;
  if (!paced_ || !shared_->queue.FrontTime()) return -1;
  const std::optional<double> wait = SecondsUntilDue(nowSeconds);
  // Rounded up, since a wait of 0.4 ms cut to 0 would wake the loop before the packet is due.
  return wait ? static_cast<int>(std::ceil(*wait * 1000.0)) : -1;
}

void CaptureFileSource::ReadReady(double nowSeconds) {
  if (!Started() || endSaid_) return;
  const auto now = static_cast<SimMillis>(nowSeconds * 1000.0);
  for (int i = 0; i < PACKETS_PER_CALL; ++i) {
    if (waitForLine_ && board_.LineFull(now)) return;
    const std::optional<double> wait = SecondsUntilDue(nowSeconds);
    if (!wait || *wait > 0) break;
    std::optional<QueuedPacket> packet = shared_->queue.Take();
    if (!packet) break;
    ++taken_;
    const std::optional<boardkit::CapturedPacket> heard =
        boardkit::ReadCapturedPacket(shared_->linkType, packet->data.data(), packet->data.size(), packet->wireBytes);
    if (heard) board_.OnPacket(*heard, now);
  }
  if (const std::optional<std::string> end = shared_->queue.Ended()) {
    endSaid_ = true;
    if (!notice_) return;
    const std::string counts = std::to_string(taken_) + " packets, " + std::to_string(board_.Counts().sent) + " sent as captures";
    notice_(end->empty() ? name_ + ": end of the capture after " + counts
                         : name_ + ": the capture stops early (" + *end + ") after " + counts);
  }
}

}  // namespace radio
