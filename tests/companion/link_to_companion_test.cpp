// The link against the real kq3-companion program: records the link sends come out as the
// companion's lines, and a companion that is stopped and started again is found again.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "companion_process.h"
#include "gps_report_bytes.h"
#include "irlink/ir_link.h"
#include "link_fixture.h"
#include "step_log.h"

namespace {

using companiontest::CompanionProcess;
using companiontest::ConnectTo;
using companiontest::GpsFixture;
using companiontest::GpsPayload;
using companiontest::WireRecord;
using irlink::LinkStep;
using irlinktest::StepLog;

// The record the analyzer would send for a report `second` seconds after 09:05:00.
std::vector<std::uint8_t> RecordAt(int second) {
  GpsFixture at;
  at.second = second;
  return WireRecord(7, GpsPayload(at), "X,123456,-47,00A0F8123456,lab");
}

std::string LineAt(int second) {
  return "07/04/2004 09:05:0" + std::to_string(second) + " 40.5000 N 74.0000 W X,123456,-47,00A0F8123456,lab";
}

std::string AnyPort() { return "127.0.0.1:0"; }

// As many connections as the companion has places, none of which ever sends a byte.
constexpr int COMPANION_PLACES = 64;

// Connections that say nothing, as anyone who can reach the port can open them.
class Strangers {
 public:
  Strangers(std::uint16_t port, int count) {
    for (int i = 0; i < count; ++i) fds_.push_back(ConnectTo(port));
  }
  ~Strangers() {
    for (const int fd : fds_)
      if (fd >= 0) close(fd);
  }
  bool AllConnected() const {
    for (const int fd : fds_)
      if (fd < 0) return false;
    return !fds_.empty();
  }
  // The "127.0.0.1:PORT" the companion names the newest one by.
  std::string NewestPeer() const {
    sockaddr_in self{};
    socklen_t length = sizeof self;
    getsockname(fds_.back(), reinterpret_cast<sockaddr*>(&self), &length);
    return "127.0.0.1:" + std::to_string(ntohs(self.sin_port));
  }

 private:
  std::vector<int> fds_;
};

// Reads the companion's problem lines until one names peer as the newcomer made room for.
bool RoomMadeFor(CompanionProcess& companion, const std::string& peer) {
  while (const auto line = companion.Err().Next()) {
    if (line->ends_with("make room for " + peer)) return true;
  }
  return false;
}

class LinkToCompanion : public ::testing::Test {
 protected:
  void MakeLink(std::uint16_t port) {
    irlink::IrLinkSettings settings{"127.0.0.1:" + std::to_string(port), irlinktest::QuickPacing(), steps.Hook()};
    link = std::make_unique<irlink::IrLink>(std::move(settings));
    link->StartLink();
  }

  // Queues the record and waits until the link has sent it.
  void Send(const std::vector<std::uint8_t>& record) {
    const int sentBefore = steps.Count(LinkStep::RecordSent);
    ASSERT_TRUE(link->QueueRecord(record.data(), static_cast<std::uint32_t>(record.size())));
    ASSERT_TRUE(steps.WaitFor(LinkStep::RecordSent, sentBefore + 1));
  }

  StepLog steps;
  std::unique_ptr<irlink::IrLink> link;
};

TEST_F(LinkToCompanion, CompanionStoppedAndStartedAgainIsFoundAgain) {
  auto first = std::make_unique<CompanionProcess>(std::vector<std::string>{"--listen", AnyPort()});
  ASSERT_TRUE(first->Started());
  const std::uint16_t port = first->Port();
  MakeLink(port);
  ASSERT_TRUE(steps.WaitFor(LinkStep::Connected));
  Send(RecordAt(1));
  EXPECT_EQ(first->Out().Next(), LineAt(1));

  EXPECT_EQ(first->Stop(), 0);
  const auto whileAway = RecordAt(2);
  ASSERT_TRUE(link->QueueRecord(whileAway.data(), static_cast<std::uint32_t>(whileAway.size())));
  ASSERT_TRUE(steps.WaitFor(LinkStep::Disconnected));

  CompanionProcess second({"--listen", "127.0.0.1:" + std::to_string(port)});
  ASSERT_TRUE(second.Started());
  ASSERT_TRUE(steps.WaitFor(LinkStep::Connected, 2));
  EXPECT_EQ(second.Out().Next(), LineAt(2));  // the record that could not go out before
  ASSERT_TRUE(steps.WaitFor(LinkStep::RecordSent, 2));
  Send(RecordAt(3));
  EXPECT_EQ(second.Out().Next(), LineAt(3));
  EXPECT_EQ(second.Stop(), 0);
  EXPECT_EQ(second.Err().Rest(), std::vector<std::string>{});  // the probes passed without a word
}

// Idle connections filling every place must not keep the analyzer out, and the analyzer's
// connection is not the one given up when more come.
TEST_F(LinkToCompanion, IdleConnectionsFillingTheCompanionDoNotShutTheLinkOut) {
  CompanionProcess companion({"--listen", AnyPort()});
  ASSERT_TRUE(companion.Started());
  const Strangers first(companion.Port(), COMPANION_PLACES);
  ASSERT_TRUE(first.AllConnected());
  MakeLink(companion.Port());
  ASSERT_TRUE(steps.WaitFor(LinkStep::Connected));
  Send(RecordAt(1));
  EXPECT_EQ(companion.Out().Next(), LineAt(1));

  const Strangers more(companion.Port(), COMPANION_PLACES);
  ASSERT_TRUE(more.AllConnected());
  ASSERT_TRUE(RoomMadeFor(companion, more.NewestPeer()));  // every one of them has been let in
  Send(RecordAt(2));
  EXPECT_EQ(companion.Out().Next(), LineAt(2));
  EXPECT_EQ(steps.Count(LinkStep::Disconnected), 0);  // on the connection it had
}

TEST_F(LinkToCompanion, CompanionStartedAfterTheLinkGetsTheRecordThatWaited) {
  std::uint16_t port = 0;
  {
    CompanionProcess probe({"--listen", AnyPort()});  // only to learn a free port
    ASSERT_TRUE(probe.Started());
    port = probe.Port();
  }
  MakeLink(port);
  ASSERT_TRUE(steps.WaitFor(LinkStep::NotFound));
  const auto waiting = RecordAt(4);
  ASSERT_TRUE(link->QueueRecord(waiting.data(), static_cast<std::uint32_t>(waiting.size())));

  CompanionProcess companion({"--listen", "127.0.0.1:" + std::to_string(port)});
  ASSERT_TRUE(companion.Started());
  EXPECT_EQ(companion.Out().Next(), LineAt(4));
}

}  // namespace
