// A capture file, or a capture streamed on standard input (`tcpdump -w - | kq3-radio --pcap -`),
// as the radio's ears. libpcap reads it on a thread of its own, since its reads block; the run
// loop takes the packets from a queue.
//
// A file begins when the host first chooses a measuring mode (so nothing is lost while the
// analyzer starts) and keeps the capture's own pace, or goes as fast as the line takes it with
// `fast`. A stream
// is live: its packets are heard as they arrive.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "boardkit/line/board_source.h"
#include "platform/sys/result.h"
#include "radio/board/radio_board.h"

namespace radio {

class CaptureFileSource : public boardkit::BoardSource {
 public:
  // "-" reads standard input. A failure (one line) when it is no usable capture: unreadable, not
  // pcap, or a link type other than 802.11 with radiotap (127) or plain (105).
  static sys::Result<std::unique_ptr<CaptureFileSource>> Open(const std::string& path, bool fast, RadioBoard& board,
                                                              std::function<void(const std::string&)> notice);
  ~CaptureFileSource() override;

  int Fd() override;
  int WaitMs(double nowSeconds) override;
  void ReadReady(double nowSeconds) override;

  bool Ended() const { return endSaid_; }

 private:
  struct Shared;
  CaptureFileSource(std::shared_ptr<Shared> shared, std::string name, bool stream, bool fast, RadioBoard& board,
                    std::function<void(const std::string&)> notice);
  bool Started() const;
  // Seconds until the oldest packet is due by the capture's pace; 0 when it is due or unpaced.
  std::optional<double> SecondsUntilDue(double nowSeconds);

  std::shared_ptr<Shared> shared_;  // with the reading thread, which may outlive this
  std::string name_;
  bool stream_;
  bool paced_;        // a file at its own pace
  bool waitForLine_;  // a file as fast as the line takes it: packets wait rather than being dropped
  RadioBoard& board_;
  std::function<void(const std::string&)> notice_;
  std::optional<double> wallAnchor_;     // the loop's time of the first packet
  std::optional<double> captureAnchor_;  // its time stamp
  std::uint64_t taken_ = 0;
  bool endSaid_ = false;
};

}  // namespace radio
