// A monitor-mode interface as the radio's ears, captured live through libpcap.
//
// Opening decides everything before the board goes on the line: an interface that does not
// exist, a user without the capabilities to capture, and an interface that does not deliver
// 802.11 with radiotap each give one line and no capture at all. An interface that goes away while
// capturing (deleted, unplugged) is said once; the source then looks for it twice a second and,
// once one of the same name is there again, captures it again, each way telling the board (which
// gives its line up meanwhile).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "boardkit/line/board_source.h"
#include "platform/sys/result.h"
#include "radio/board/radio_board.h"

typedef struct pcap pcap_t;

namespace radio {

class LiveCaptureSource : public boardkit::BoardSource {
 public:
  // A failure (one line) when the interface cannot be captured as a radio.
  static sys::Result<std::unique_ptr<LiveCaptureSource>> Open(const std::string& interface, RadioBoard& board,
                                                              std::function<void(const std::string&)> notice);
  ~LiveCaptureSource() override;

  int Fd() override;
  int WaitMs(double nowSeconds) override;
  void ReadReady(double nowSeconds) override;

 private:
  // How often a quiet capture checks that its interface is still there, and a gone one looks for it.
  static constexpr double CHECK_INTERVAL_SECONDS = 0.5;

  LiveCaptureSource(pcap_t* pcap, std::string interface, RadioBoard& board,
                    std::function<void(const std::string&)> notice);
  void TryReopen(double nowSeconds);

  pcap_t* pcap_;  // null while the interface is gone
  int fd_;
  std::string interface_;
  unsigned ifindex_;  // the interface captured: one made again under the same name has another
  RadioBoard& board_;
  std::function<void(const std::string&)> notice_;
  double nextCheck_ = 0;
};

// The one line that tells a user how to make a monitor interface.
std::string MonitorInterfaceHint();

}  // namespace radio
