// The companion's side for the link's tests: a real TCP socket on a loopback port that refuses
// connections until it is told to listen, accepts the link's connection, and reads records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace irlinktest {

// Only ever waited out when a test is about to fail.
inline constexpr int DELIVERY_TIMEOUT_MS = 5000;

class TestCompanion {
 public:
  // Takes a free loopback port and holds it without listening: connections are refused.
  TestCompanion();
  ~TestCompanion();
  TestCompanion(const TestCompanion&) = delete;
  TestCompanion& operator=(const TestCompanion&) = delete;

  std::uint16_t Port() const { return port_; }
  // "127.0.0.1:PORT", as --companion takes it.
  std::string Address() const;

  // From now on connections are accepted by the system (the link's probes succeed).
  bool StartListening();
  // Closes the connection and the listener: the companion has gone.
  void Stop();
  // Comes back on the same port, listening.
  bool Restart();

  // Takes the next connection that sends something, skipping the probes that hang up at once.
  // False when none comes in time.
  bool AcceptLink(int timeoutMs = DELIVERY_TIMEOUT_MS);
  // The next whole record on the accepted connection (header included); nothing when the
  // connection ends first or nothing comes in time.
  std::optional<std::vector<std::uint8_t>> ReadRecord(int timeoutMs = DELIVERY_TIMEOUT_MS);
  // Whether anything more arrives on the connection within timeoutMs (for "nothing else came":
  // waited out in full only when the link is right).
  bool AnythingArrives(int timeoutMs);

 private:
  bool Bind(std::uint16_t port);
  // Appends the next n bytes of the connection to out; false when it ends or time runs out first.
  bool ReadExactly(std::size_t n, std::vector<std::uint8_t>& out, int timeoutMs);

  int listenFd_ = -1;
  int linkFd_ = -1;
  std::uint16_t port_ = 0;
  std::vector<std::uint8_t> buffered_;  // read while telling a probe from the link
};

// A record as the link sends it: type, length n + t, the payload, the text.
std::vector<std::uint8_t> MakeRecord(std::uint8_t type, const std::vector<std::uint8_t>& payload,
                                     const std::string& text);

}  // namespace irlinktest
