// A monitor-mode interface as the radio's ears, captured live through libpcap.
//
// Opening decides everything before the board goes on the line: an interface that does not
// exist, a user without the capabilities to capture, and an interface that does not deliver
// 802.11 with radiotap each give one line and no capture at all.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "boardkit/line/board_source.h"
#include "radio/board/radio_board.h"

typedef struct pcap pcap_t;

namespace radio {

class LiveCaptureSource : public boardkit::BoardSource {
 public:
  // Empty with `error` set (one line) when the interface cannot be captured as a radio.
  static std::unique_ptr<LiveCaptureSource> Open(const std::string& interface, RadioBoard& board,
                                                 std::function<void(const std::string&)> notice, std::string& error);
  ~LiveCaptureSource() override;

  int Fd() override { return failed_ ? -1 : fd_; }
  void ReadReady(double nowSeconds) override;

 private:
  LiveCaptureSource(pcap_t* pcap, int fd, std::string interface, RadioBoard& board,
                    std::function<void(const std::string&)> notice)
      : pcap_(pcap), fd_(fd), interface_(std::move(interface)), board_(board), notice_(std::move(notice)) {}

  pcap_t* pcap_;
  int fd_;
  std::string interface_;
  RadioBoard& board_;
  std::function<void(const std::string&)> notice_;
  bool failed_ = false;
};

// The one line that tells a user how to make a monitor interface.
std::string MonitorInterfaceHint();

}  // namespace radio
