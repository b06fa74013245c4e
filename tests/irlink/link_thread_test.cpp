// The link thread: six looks for the service a pause apart, the connection, the search again
// when the companion goes, and a stop that ends every wait.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "link_fixture.h"

namespace {

using irlink::LinkStep;
using irlinktest::LinkTest;
using irlinktest::NumberedRecord;
using irlinktest::StepLog;

std::vector<std::pair<LinkStep, int>> ProbesUpTo(int last) {
  std::vector<std::pair<LinkStep, int>> probes;
  for (int n = 1; n <= last; ++n) probes.push_back({LinkStep::Probing, n});
  return probes;
}

struct AddressCase {
  const char* name;
  const char* companion;  // the --companion text
  net::Endpoint expected;
};

class CompanionAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(CompanionAddress, ComesFromTheCommandLine) {
  const irlink::IrLink link(irlink::IrLinkSettings{GetParam().companion, {}, {}});
  EXPECT_EQ(link.Companion(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, CompanionAddress,
                         ::testing::Values(AddressCase{"Default", "", {"127.0.0.1", 18770}},
                                           AddressCase{"Given", "companion.lab:7000", {"companion.lab", 7000}},
                                           AddressCase{"Ipv6", "[::1]:7001", {"::1", 7001}},
                                           AddressCase{"NoAddress", "over there", {}}),
                         [](const auto& row) { return std::string(row.param.name); });

// Text that names no service leaves the link searching in vain, and saying so.
TEST(CompanionNowhere, EverySearchEndsInDeviceNotFound) {
  StepLog steps;
  irlink::IrLink link(irlink::IrLinkSettings{"over there", irlinktest::QuickPacing(), steps.Hook()});
  link.StartLink();
  ASSERT_TRUE(steps.WaitFor(LinkStep::NotFound, 2));
  EXPECT_EQ(steps.Count(LinkStep::Connected), 0);
  EXPECT_EQ(link.LastMessageText(), "Device Not Found.");
}

TEST_F(LinkTest, NothingHappensBeforeTheLinkIsStarted) {
  ASSERT_TRUE(companion.StartListening());
  MakeLink();
  link->Stop();
  EXPECT_TRUE(steps.Steps().empty());
}

TEST_F(LinkTest, ServiceThatAnswersOnlyTheSixthProbeIsUsed) {
  steps.At(LinkStep::Probing, 6, [this] { ASSERT_TRUE(companion.StartListening()); });
  MakeLink().StartLink();
  ExpectConnection();
  auto expected = ProbesUpTo(6);
  expected.push_back({LinkStep::Connected, 0});
  EXPECT_EQ(steps.Steps(), expected);
  EXPECT_EQ(link->LastMessageText(), "");
  EXPECT_TRUE(link->IsConnected());
}

TEST_F(LinkTest, ServiceThatIsThereAtOnceIsUsedAfterOneProbe) {
  ASSERT_TRUE(companion.StartListening());
  MakeLink().StartLink();
  ExpectConnection();
  EXPECT_EQ(steps.Steps(), (std::vector<std::pair<LinkStep, int>>{{LinkStep::Probing, 1}, {LinkStep::Connected, 0}}));
}

TEST_F(LinkTest, SixProbesWithoutAnswerEndTheSearchAndItBeginsAgain) {
  MakeLink().StartLink();
  ASSERT_TRUE(steps.WaitFor(LinkStep::Probing, 7));
  auto expected = ProbesUpTo(6);
  expected.push_back({LinkStep::NotFound, 0});
  expected.push_back({LinkStep::Probing, 1});
  const auto seen = steps.Steps();
  ASSERT_GE(seen.size(), expected.size());
  EXPECT_EQ(std::vector(seen.begin(), seen.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(link->LastMessageText(), "Device Not Found.");
}

// The companion stops with a record on its way and comes back on its port: the link finds out at
// its next send, keeps that record, searches again and sends it on the new connection.
TEST_F(LinkTest, CompanionThatRestartsIsFoundAgainAndGetsTheRecordThatFailed) {
  ASSERT_TRUE(companion.StartListening());
  MakeLink().StartLink();
  ExpectConnection();
  const auto before = NumberedRecord(186, 1);
  ASSERT_TRUE(link->QueueRecord(before.data(), 186));
  EXPECT_EQ(companion.ReadRecord(), before);
  ASSERT_TRUE(steps.WaitFor(LinkStep::RecordSent));

  companion.Stop();
  const auto during = NumberedRecord(186, 2);
  ASSERT_TRUE(link->QueueRecord(during.data(), 186));
  ASSERT_TRUE(steps.WaitFor(LinkStep::Disconnected));
  EXPECT_FALSE(link->IsConnected());
  EXPECT_TRUE(link->IsRecordPending());

  ASSERT_TRUE(companion.Restart());
  ExpectConnection(2);
  EXPECT_EQ(companion.ReadRecord(), during);
  EXPECT_TRUE(steps.WaitFor(LinkStep::RecordSent, 2));
}

// Stop ends the thread wherever it waits; each case waits a minute unless the stop wakes it.
struct StopCase {
  const char* name;
  irlink::IrLinkPacing pacing;
  bool companionListens;
  std::optional<LinkStep> reached;  // the step after which the thread waits; none: the first pause
};

class StopWhileWaiting : public LinkTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopWhileWaiting, EndsTheThread) {
  if (GetParam().companionListens) {
    ASSERT_TRUE(companion.StartListening());
  }
  MakeLink(GetParam().pacing).StartLink();
  if (GetParam().reached) {
    ASSERT_TRUE(steps.WaitFor(*GetParam().reached));
  }
  link->Stop();
  const int stepsAtStop = static_cast<int>(steps.Steps().size());
  link->Stop();  // again: nothing left to do
  link->StartLink();
  EXPECT_EQ(static_cast<int>(steps.Steps().size()), stepsAtStop);
  EXPECT_FALSE(link->IsConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, StopWhileWaiting,
    ::testing::Values(StopCase{"PauseAfterAProbe", {1, 60000, 20}, false, LinkStep::Probing},
                      StopCase{"PauseBeforeTheFirstAttempt", {60000, 1, 20}, false, std::nullopt},
                      StopCase{"WaitForARecord", {1, 1, 60000}, true, LinkStep::Connected}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
