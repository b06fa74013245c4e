#include "radio/capture/live_capture_source.h"

#include <net/if.h>
#include <pcap/pcap.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "boardkit/dot11/captured_packet.h"

namespace radio {
namespace {

constexpr int SNAPSHOT_BYTES = 65535;
constexpr int BUFFER_BYTES = 4 << 20;  // room for a busy channel while the loop writes to the line
constexpr int PACKETS_PER_CALL = 64;   // the host's messages are read between batches
constexpr int ARPHRD_IEEE80211_RADIOTAP = 803;

struct Delivery {
  RadioBoard* board;
  boardkit::SimMillis now;
};

void OnPacket(u_char* user, const pcap_pkthdr* header, const u_char* data) {
  const auto* delivery = reinterpret_cast<const Delivery*>(user);
  const std::optional<boardkit::CapturedPacket> heard =
      boardkit::ReadCapturedPacket(boardkit::LINKTYPE_IEEE802_11_RADIOTAP, data, header->caplen, header->len);
  if (heard) delivery->board->OnPacket(*heard, delivery->now);
}

// The interface already delivers radiotap (a monitor interface) when its hardware type says so.
bool IsMonitorInterface(const std::string& interface) {
  std::ifstream type("/sys/class/net/" + interface + "/type");
  int arphrd = 0;
  // A file that is missing or holds no number counts as no monitor interface.
  return type >> arphrd && arphrd == ARPHRD_IEEE80211_RADIOTAP;
}

// Must be called before pcap_close, since the default case reads its text from the handle.
std::string ActivationError(const std::string& interface, int status, pcap_t* pcap) {
  switch (status) {
    case PCAP_ERROR_NO_SUCH_DEVICE:
      return interface + ": no such interface (ip link lists them)";
    case PCAP_ERROR_PERM_DENIED:
      return interface + ": capturing needs CAP_NET_RAW and CAP_NET_ADMIN: run as root, or once "
             "`setcap cap_net_raw,cap_net_admin+eip kq3-radio`";
    case PCAP_ERROR_RFMON_NOTSUP:
      return interface + ": cannot be put in monitor mode; " + MonitorInterfaceHint();
    default:
      return interface + ": cannot capture (" + pcap_geterr(pcap) + ")";
  }
}

}  // namespace

std::string MonitorInterfaceHint() {
  return "make a monitor interface first, e.g. `iw dev wlan0 interface add mon0 type monitor && ip link set mon0 up`";
}

namespace {

// A capture of `interface` as 802.11 with radiotap, without blocking.
sys::Result<pcap_t*> OpenRadioCapture(const std::string& interface) {
  if (interface.empty() || interface.size() >= IF_NAMESIZE || if_nametoindex(interface.c_str()) == 0) {
    return sys::Failure(interface + ": no such interface (ip link lists them)");
  }
  char errbuf[PCAP_ERRBUF_SIZE] = {};
  pcap_t* pcap = pcap_create(interface.c_str(), errbuf);
  if (!pcap) {
    return sys::Failure(interface + ": cannot capture (" + errbuf + ")");
  }
  pcap_set_snaplen(pcap, SNAPSHOT_BYTES);
  pcap_set_immediate_mode(pcap, 1);
  pcap_set_buffer_size(pcap, BUFFER_BYTES);
  // A managed interface that can be put in monitor mode is; a monitor interface already is one.
  if (!IsMonitorInterface(interface) && pcap_can_set_rfmon(pcap) == 1) pcap_set_rfmon(pcap, 1);
  const int status = pcap_activate(pcap);
  if (status < 0) {
    std::string why = ActivationError(interface, status, pcap);
    pcap_close(pcap);
    return sys::Failure(std::move(why));
  }
  if (pcap_datalink(pcap) != DLT_IEEE802_11_RADIO && pcap_set_datalink(pcap, DLT_IEEE802_11_RADIO) != 0) {
    const int linkType = pcap_datalink(pcap);
    const char* name = pcap_datalink_val_to_name(linkType);
    std::string why = interface + ": link type " + std::to_string(linkType) +
                      (name ? std::string(" (") + name + ")" : "") + " is not 802.11 with radiotap (127); " +
                      MonitorInterfaceHint();
    pcap_close(pcap);
    return sys::Failure(std::move(why));
  }
  // Frames the interface sends were never heard on the air.
  pcap_setdirection(pcap, PCAP_D_IN);
  if (pcap_setnonblock(pcap, 1, errbuf) != 0 || pcap_get_selectable_fd(pcap) < 0) {
    std::string why = interface + ": cannot capture without blocking (" + errbuf + ")";
    pcap_close(pcap);
    return sys::Failure(std::move(why));
  }
  return pcap;
}

}  // namespace

sys::Result<std::unique_ptr<LiveCaptureSource>> LiveCaptureSource::Open(const std::string& interface, RadioBoard& board,
                                                                        std::function<void(const std::string&)> notice) {
  const sys::Result<pcap_t*> pcap = OpenRadioCapture(interface);
  if (!pcap) return sys::Failure(pcap.Reason());
  return std::unique_ptr<LiveCaptureSource>(new LiveCaptureSource(*pcap, interface, board, std::move(notice)));
}

LiveCaptureSource::LiveCaptureSource(pcap_t* pcap, std::string interface, RadioBoard& board,
                                     std::function<void(const std::string&)> notice)
    : pcap_(pcap),
      fd_(pcap_get_selectable_fd(pcap)),
      interface_(std::move(interface)),
      ifindex_(if_nametoindex(interface_.c_str())),
      board_(board),
      notice_(std::move(notice)) {}

LiveCaptureSource::~LiveCaptureSource() {
  if (pcap_) pcap_close(pcap_);
}

int LiveCaptureSource::Fd() { return pcap_ ? fd_ : -1; }

int LiveCaptureSource::WaitMs(double nowSeconds) {
  return std::max(0, static_cast<int>(std::ceil((nextCheck_ - nowSeconds) * 1000.0)));
}

void LiveCaptureSource::ReadReady(double nowSeconds) {
  if (!pcap_) {
    TryReopen(nowSeconds);
    return;
  }
  Delivery delivery{&board_, static_cast<boardkit::SimMillis>(nowSeconds * 1000.0)};
  const int heard = pcap_dispatch(pcap_, PACKETS_PER_CALL, OnPacket, reinterpret_cast<u_char*>(&delivery));
  if (heard > 0) return;
  // A capture that does not block reports no error when its interface goes away (deleted,
  // unplugged): the interface's index says so, looked at whenever nothing came.
  if (heard == 0 && if_nametoindex(interface_.c_str()) == ifindex_) {
    nextCheck_ = nowSeconds + CHECK_INTERVAL_SECONDS;
    return;
  }
  const std::string why = heard < 0 ? pcap_geterr(pcap_) : "the interface disappeared";
  pcap_close(pcap_);
  pcap_ = nullptr;
  fd_ = -1;
  board_.RadioGone();
  nextCheck_ = nowSeconds + CHECK_INTERVAL_SECONDS;
  // The board gives its line up until an interface of the same name is there again.
  if (notice_) notice_(interface_ + " is gone: the capture stopped (" + why + "); no line until it is back");
}

void LiveCaptureSource::TryReopen(double nowSeconds) {
  nextCheck_ = nowSeconds + CHECK_INTERVAL_SECONDS;
  if (if_nametoindex(interface_.c_str()) == 0) return;
  const sys::Result<pcap_t*> reopened = OpenRadioCapture(interface_);
  if (!reopened) return;  // there, but not ready yet (still down): tried again
  pcap_ = *reopened;
  fd_ = pcap_get_selectable_fd(pcap_);
  ifindex_ = if_nametoindex(interface_.c_str());
  board_.RadioBack();
  if (notice_) notice_(interface_ + " is back: capturing again, on a new line");
}

}  // namespace radio
