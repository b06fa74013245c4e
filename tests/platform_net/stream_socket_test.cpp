/*
 * Runs StreamSocket against real loopback connections: probing, connecting, sending and
 * cancelling. Listener plays the service, Accept hands out the far end of a connection, and
 * ReceiveAll reads what arrives there. A StreamSocket needs Create() before it can be used; its
 * calls report failure by returning false, with an errno value in LastError(). Cancel() is called
 * from the test's thread while another thread connects or sends. Two fixtures prepare the harder
 * situations: a connected pair, and a listener whose queue is full.
 */
#include "platform/net/stream_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

using net::Endpoint;
using net::StreamSocket;

// Only ever waited out when a test is about to fail.
constexpr int DELIVERY_TIMEOUT_MS = 5000;

// The companion's side: a real listening socket on an ephemeral loopback port.
class Listener {
 public:
  // A constructor cannot return an error, so a failed step leaves fd_ at -1, and tests ask
  // IsOpen() before they go on. On a system without IPv6 this is how the AF_INET6 case finds out.
  explicit Listener(int family = AF_INET, int backlog = 8) {
    fd_ = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    // Large enough for either address family. Because it starts zeroed, the port stays 0, which
    // asks the system to pick a free one.
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET6) {
      auto& a6 = reinterpret_cast<sockaddr_in6&>(address);
      a6.sin6_family = AF_INET6;
      a6.sin6_addr = in6addr_loopback;
      length = sizeof a6;
    } else {
      auto& a4 = reinterpret_cast<sockaddr_in&>(address);
      a4.sin_family = AF_INET;
      a4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof a4;
    }
    // The order counts: getsockname comes last because the port is known only after bind, and it
    // overwrites address with the one really in use.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, backlog) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      Close();
      return;
    }
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                     : reinterpret_cast<sockaddr_in&>(address).sin_port);
  }
  ~Listener() { Close(); }
  // A copy would close the same descriptor a second time.
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  std::uint16_t Port() const { return port_; }
  Endpoint At(const std::string& host) const { return Endpoint{host, port_}; }

  // The next connection, or -1 when none comes in time.
  int Accept(int timeoutMs = DELIVERY_TIMEOUT_MS) const {
    pollfd wait{fd_, POLLIN, 0};
    // Covers both a timeout (0) and a poll error (-1).
    if (poll(&wait, 1, timeoutMs) != 1) return -1;
    return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }

  void Close() {
    if (fd_ >= 0) close(fd_);
    // Makes a second Close() do nothing, as when the constructor has closed the socket after an
    // error and the destructor runs later.
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// Reads until `count` bytes or the end of the stream.
std::vector<std::uint8_t> ReceiveAll(int fd, std::size_t count) {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> chunk(65536);
  // The timeout applies to each wait, not to the whole transfer. A read takes up to 65536 bytes
  // whatever count says, so the result can be longer than count; comparing it with the expected
  // bytes then also reveals surplus ones. It is shorter when the peer hangs up or falls silent.
  while (bytes.size() < count) {
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, DELIVERY_TIMEOUT_MS) != 1) break;
    const ssize_t n = recv(fd, chunk.data(), chunk.size(), 0);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  }
  return bytes;
}

// A loopback port that nobody listens on (it was free a moment ago).
std::uint16_t UnusedPort() {
  Listener listener;
  // The port number is copied out before the listener's destructor releases the port.
  return listener.Port();
}

class Connected : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(listener.IsOpen());
    ASSERT_TRUE(client.Create()) << client.LastError();
    ASSERT_TRUE(client.Connect(listener.At("127.0.0.1"))) << client.LastError();
    // The system completes the connection as soon as it is in the listener's queue, so Connect can
    // return before Accept is called, and one thread is enough.
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed, so there may be no peer to close.
    if (peer >= 0) close(peer);
  }

  Listener listener;
  StreamSocket client;
  int peer = -1;
};

TEST(StreamSocket, ProbeFindsAListeningServiceAndClosesItsConnectionAgain) {
  Listener listener;
  ASSERT_TRUE(listener.IsOpen());
  StreamSocket socket;
  ASSERT_TRUE(socket.Create());
  EXPECT_TRUE(socket.Probe(listener.At("127.0.0.1")));
  EXPECT_EQ(socket.LastError(), 0);
  const int probe = listener.Accept();
  ASSERT_GE(probe, 0);
  EXPECT_TRUE(ReceiveAll(probe, 1).empty()) << "the probe sends nothing and hangs up";
  close(probe);
}

TEST(StreamSocket, ProbeFindsNobodyWhereNobodyListens) {
  StreamSocket socket;
  ASSERT_TRUE(socket.Create());
  EXPECT_FALSE(socket.Probe({"127.0.0.1", UnusedPort()}));
  // A false result has two meanings, and LastError() tells them apart: 0 says that nobody
  // answered, anything else that the probe could not be made.
  EXPECT_EQ(socket.LastError(), 0) << "nobody there is no failure of the probe itself";
}

TEST(StreamSocket, ProbeWithoutASocketIsAFailureOfItsOwn) {
  StreamSocket socket;
  EXPECT_FALSE(socket.Probe({"127.0.0.1", UnusedPort()}));
  EXPECT_EQ(socket.LastError(), EBADF);
}

TEST_F(Connected, SendDeliversEveryByte) {
  std::vector<std::uint8_t> record(186);
  // The values 0 to 185 are all different, so a lost or swapped byte shows.
  std::iota(record.begin(), record.end(), std::uint8_t{0});
  ASSERT_TRUE(client.Send(record.data(), record.size()));
  EXPECT_EQ(ReceiveAll(peer, record.size()), record);
}

TEST_F(Connected, ASendLargerThanTheSocketBuffersWaitsForTheReader) {
  std::vector<std::uint8_t> bytes(16 << 20);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> received;
  // The reader needs its own thread: 16 MiB do not fit the socket buffers, so Send has to wait
  // until somebody drains them.
  std::thread reader([&] { received = ReceiveAll(peer, bytes.size()); });
  EXPECT_TRUE(client.Send(bytes.data(), bytes.size())) << client.LastError();
  reader.join();
  EXPECT_TRUE(received == bytes);
}

// The first send after the companion left would vanish without a trace on a plain stream socket.
TEST_F(Connected, ASendToAPeerThatHungUpFailsWithoutASignal) {
  close(peer);
  // Keeps TearDown from closing the same descriptor number again.
  peer = -1;
  const std::uint8_t byte = 0x07;
  bool failed = false;
  // It is not fixed which send first notices the closed peer, so several are tried. The loop ends
  // at the first failure, so LastError() belongs to that send. A SIGPIPE would end the whole test
  // program.
  for (int attempt = 0; attempt < 100 && !failed; ++attempt) failed = !client.Send(&byte, 1);
  EXPECT_TRUE(failed);
  EXPECT_NE(client.LastError(), 0);
}

TEST_F(Connected, CancelWakesASendThatWaitsForAReaderWhoNeverReads) {
  std::vector<std::uint8_t> bytes(64 << 20);
  bool sent = true;
  std::thread sender([&] { sent = client.Send(bytes.data(), bytes.size()); });
  // May run before the sender has entered Send or while it waits there; both orders must end in
  // ECANCELED. The join has to come before sent is read.
  client.Cancel();
  sender.join();
  EXPECT_FALSE(sent);
  EXPECT_EQ(client.LastError(), ECANCELED);
}

TEST(StreamSocket, ConnectToNobodyFailsWithTheSystemsReason) {
  StreamSocket socket;
  ASSERT_TRUE(socket.Create());
  EXPECT_FALSE(socket.Connect({"127.0.0.1", UnusedPort()}));
  EXPECT_EQ(socket.LastError(), ECONNREFUSED);
}

// "localhost" may name ::1 before 127.0.0.1; a companion on only one of them is still reached.
TEST(StreamSocket, ConnectTriesEveryAddressOfAHostName) {
  Listener listener;
  ASSERT_TRUE(listener.IsOpen());
  StreamSocket socket;
  ASSERT_TRUE(socket.Create());
  ASSERT_TRUE(socket.Connect(listener.At("localhost"))) << socket.LastError();
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  const std::uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(socket.Send(bytes, sizeof bytes));
  EXPECT_EQ(ReceiveAll(peer, 3), (std::vector<std::uint8_t>{1, 2, 3}));
  close(peer);
}

TEST(StreamSocket, ConnectsToAnIpv6Literal) {
  Listener listener(AF_INET6);
  if (!listener.IsOpen()) GTEST_SKIP() << "no IPv6 loopback here";
  const auto endpoint = Endpoint::Parse("[::1]:" + std::to_string(listener.Port()));
  ASSERT_TRUE(endpoint.has_value());
  StreamSocket socket;
  ASSERT_TRUE(socket.Create());
  EXPECT_TRUE(socket.Connect(*endpoint)) << socket.LastError();
  const int peer = listener.Accept();
  EXPECT_GE(peer, 0);
  if (peer >= 0) close(peer);
}

TEST(StreamSocket, ACancelledSocketRefusesEverythingAtOnce) {
  Listener listener;
  ASSERT_TRUE(listener.IsOpen());
  StreamSocket socket;
  ASSERT_TRUE(socket.Create());
  // Cancelling is final: even a new Create() is refused with ECANCELED.
  socket.Cancel();
  const std::uint8_t byte = 0;
  EXPECT_FALSE(socket.Probe(listener.At("127.0.0.1")));
  EXPECT_EQ(socket.LastError(), ECANCELED);
  EXPECT_FALSE(socket.Connect(listener.At("127.0.0.1")));
  EXPECT_EQ(socket.LastError(), ECANCELED);
  EXPECT_FALSE(socket.Send(&byte, 1));
  EXPECT_FALSE(socket.Create());
  EXPECT_EQ(socket.LastError(), ECANCELED);
}

TEST(StreamSocket, WithoutASocketNothingIsSent) {
  StreamSocket socket;
  const std::uint8_t byte = 0;
  EXPECT_FALSE(socket.IsCreated());
  EXPECT_FALSE(socket.Send(&byte, 1));
  EXPECT_EQ(socket.LastError(), EBADF);
  EXPECT_FALSE(socket.Connect({"127.0.0.1", 7000}));
  // Closing a socket that was not created must do no harm.
  socket.Close();
}

// A listener that accepts nothing, with its queue full, leaves further connection attempts
// hanging, as an unreachable companion would.
class HangingConnect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(listener.IsOpen());
    constexpr int MAX_FILLERS = 16;
    constexpr int FILL_TIMEOUT_MS = 200;
    for (int i = 0; i < MAX_FILLERS; ++i) {
      auto& filler = fillers.emplace_back(std::make_unique<StreamSocket>());
      ASSERT_TRUE(filler->Create());
      // Each filler takes up a place in the listener's queue. A timeout means the queue is full
      // and the test can begin; another error fails the setup, and if all 16 connect, the test is
      // skipped.
      if (!filler->Connect(listener.At("127.0.0.1"), FILL_TIMEOUT_MS)) {
        if (filler->LastError() == ETIMEDOUT) return;
        FAIL() << "filler " << i << " failed with " << filler->LastError();
      }
    }
    GTEST_SKIP() << "this system accepts every connection attempt";
  }

  Listener listener{AF_INET, 0};
  // Kept as a member so that the connections stay open, and the queue full, while the test body
  // runs.
  std::vector<std::unique_ptr<StreamSocket>> fillers;
};

TEST_F(HangingConnect, CancelWakesAConnectThatWouldWaitLong) {
  StreamSocket socket;
  ASSERT_TRUE(socket.Create());
  bool connected = true;
  // The 60-second limit is far longer than the test should take, and a connect that merely ran out
  // of time would report ETIMEDOUT instead of ECANCELED.
  std::thread connecter([&] { connected = socket.Connect(listener.At("127.0.0.1"), 60000); });
  socket.Cancel();
  connecter.join();
  EXPECT_FALSE(connected);
  EXPECT_EQ(socket.LastError(), ECANCELED);
}

TEST_F(HangingConnect, ProbeOfAServiceThatDoesNotAnswerFindsNobody) {
  StreamSocket socket;
  ASSERT_TRUE(socket.Create());
  EXPECT_FALSE(socket.Probe(listener.At("127.0.0.1"), 100));
  // Silence counts as nobody there. Connect reports the same situation as the error ETIMEDOUT.
  EXPECT_EQ(socket.LastError(), 0);
}

}  // namespace
