// Arbitrary bytes on several connections at once to the companion's real server, over loopback:
// records cut anywhere, connections that end in the middle of one, records of every type and
// length. Nothing a peer sends may crash the server, mix one connection's bytes into another's
// records, or give a problem or a line that is not one line.
//
// The input is a count of connections (1 to 8) and then pieces, each a connection number, a length
// (1 to 64) and that many bytes. Every connection is written and half-closed before the server
// runs; a last connection then sends a record of a type no analyzer sends, and its arrival ends
// the run, after every earlier connection has been read to its end.
//
// The connections end with the usual close, not a reset: a reset may throw away bytes the server
// has not read yet, and a run must give the same result every time. Their TIME_WAIT is on
// loopback, where the system reuses such ports for new connections.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "companion/forward_report.h"
#include "companion/record_server.h"
#include "companion/report_lines.h"

namespace {

constexpr std::size_t MAX_CLIENTS = 8;
constexpr std::size_t MAX_PIECE = 64;
constexpr std::uint8_t LAST_RECORD_TYPE = 0xEE;

int ConnectTo(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

bool SendAll(int fd, const std::uint8_t* bytes, std::size_t n) {
  return send(fd, bytes, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
}

std::string PeerOf(int fd) {
  sockaddr_in self{};
  socklen_t length = sizeof self;
  getsockname(fd, reinterpret_cast<sockaddr*>(&self), &length);
  return "127.0.0.1:" + std::to_string(ntohs(self.sin_port));
}

void CheckOneLine(const std::string& text) {
  if (text.find('\n') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  companion::RecordServer server;
  if (!server.Listen({"127.0.0.1", 0})) return 0;
  const std::uint16_t port = server.Address().port;

  std::vector<int> clients(1 + data[0] % MAX_CLIENTS, -1);
  for (int& fd : clients) fd = ConnectTo(port);
  for (std::size_t at = 1; at + 2 <= size;) {
    const int fd = clients[data[at] % clients.size()];
    const std::size_t n = std::min<std::size_t>(1 + data[at + 1] % MAX_PIECE, size - at - 2);
    if (fd >= 0 && n > 0) SendAll(fd, data + at + 2, n);
    at += 2 + n;
  }
  for (const int fd : clients)
    if (fd >= 0) shutdown(fd, SHUT_WR);

  const int last = ConnectTo(port);
  const std::uint8_t lastRecord[] = {LAST_RECORD_TYPE, 0, 0};
  const int stopFd = eventfd(0, EFD_CLOEXEC);  // never written: the last record ends the run
  if (last >= 0 && stopFd >= 0 && SendAll(last, lastRecord, sizeof lastRecord)) {
    const std::string lastPeer = PeerOf(last);
    companion::RecordHandlers handlers;
    handlers.onRecord = [&](const companion::LinkRecord& record, const std::string& peer) {
      if (record.type == LAST_RECORD_TYPE && peer == lastPeer) return false;
      const companion::RecordReading reading = companion::ReadForwardRecord(record);
      CheckOneLine(reading.problem);
      if (reading.report) {
        CheckOneLine(companion::PlainLine(*reading.report));
        CheckOneLine(companion::JsonLine(*reading.report));
      }
      return true;
    };
    handlers.onProblem = CheckOneLine;
    if (!server.Serve(stopFd, handlers)) std::abort();
  }
  if (stopFd >= 0) close(stopFd);
  if (last >= 0) close(last);
  for (const int fd : clients)
    if (fd >= 0) close(fd);
  return 0;
}
