// The link's message boxes, shown from the link thread through a real App: their texts and
// captions, the search held up while one is open, and the search going on once it is answered.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "descriptor_exhaustion.h"
#include "link_fixture.h"
#include "platform/window/app.h"

namespace {

using irlink::LinkStep;
using irlinktest::DescriptorExhaustion;
using irlinktest::LinkTest;
using irlinktest::StepLog;
using irlinktest::WaitForBoxes;

class LinkBoxTest : public LinkTest {
 protected:
  // Answers the one open box and checks that it was the expected one.
  void ExpectBoxAndAnswer(const std::string& text, const std::string& caption) {
    const auto boxes = WaitForBoxes(app, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, caption);
    EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(link->LastMessageText(), text);
    EXPECT_EQ(app.Boxes().AnswerNewest("OK"), "");
  }

  // The App goes before the link (members of the derived fixture end first): quit it, so a box
  // the link has open is released, and stop the link while the App is still there.
  void TearDown() override {
    app.Quit(0);
    if (link) link->Stop();
  }

  window::App app;
};

TEST_F(LinkBoxTest, MissingCompanionIsDeviceNotFoundAndTheSearchWaitsForTheAnswer) {
  MakeLink().StartLink();
  ASSERT_TRUE(steps.WaitFor(LinkStep::NotFound));
  ASSERT_EQ(WaitForBoxes(app, 1).size(), 1u);
  // The box holds up the thread: no seventh probe until it is answered.
  EXPECT_EQ(steps.Count(LinkStep::Probing), 6);
  ASSERT_TRUE(companion.StartListening());
  ExpectBoxAndAnswer("Device Not Found.", "kq3");
  ExpectConnection();
  EXPECT_EQ(steps.Count(LinkStep::Probing), 7);
}

// The descriptors are used up on the link thread just before the failing call and come back as
// soon as the failure is met, before the box: the sanitizers' own checks need a few, so the test
// thread touches nothing of the fixture meanwhile but the step log.
TEST_F(LinkBoxTest, SocketThatCannotBeMadeIsReportedWithTheSystemError) {
  ASSERT_TRUE(companion.StartListening());
  std::optional<DescriptorExhaustion> exhaustion;
  steps.At(LinkStep::Disconnected, 0, [&] { exhaustion.emplace(); });
  steps.At(LinkStep::Failed, EMFILE, [&] { exhaustion->Release(); });
  MakeLink().StartLink();
  ExpectConnection();
  companion.Stop();
  const auto record = irlinktest::NumberedRecord(30);
  StepLog& log = steps;
  ASSERT_TRUE(link->QueueRecord(record.data(), 30));  // its send fails: the companion has gone
  ASSERT_TRUE(log.WaitFor(LinkStep::Failed));

  ExpectBoxAndAnswer("Allocating socket failed. Error: " + std::to_string(EMFILE), "Error");
  ASSERT_TRUE(companion.Restart());
  ExpectConnection(2);
  EXPECT_EQ(companion.ReadRecord(), record);
}

// A look for the service that cannot even be made is not the same as nobody answering.
TEST_F(LinkBoxTest, ProbeThatCannotBeMadeIsReportedAndTheSearchStartsOver) {
  ASSERT_TRUE(companion.StartListening());
  std::optional<DescriptorExhaustion> exhaustion;
  steps.At(LinkStep::Probing, 1, [&] { exhaustion.emplace(); });
  steps.At(LinkStep::Failed, EMFILE, [&] { exhaustion->Release(); });
  StepLog& log = steps;
  MakeLink().StartLink();
  ASSERT_TRUE(log.WaitFor(LinkStep::Failed));

  ExpectBoxAndAnswer("Server could not be located, getsockopt failed. Error: " + std::to_string(EMFILE), "Error");
  ExpectConnection();
  EXPECT_EQ(steps.Count(LinkStep::Probing), 2);  // the failed look, then one that found it
}

// At the end of the program the App quits first; a box the link has open then closes, and the
// link's stop does not hang on it.
TEST_F(LinkBoxTest, QuittingAppReleasesTheBoxAndTheLinkStops) {
  MakeLink().StartLink();
  ASSERT_EQ(WaitForBoxes(app, 1).size(), 1u);
  app.Quit(0);
  link->Stop();
  EXPECT_TRUE(app.Boxes().Snapshot().empty());
}

}  // namespace
