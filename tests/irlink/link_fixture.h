// What the link's tests share: a test companion on a loopback port, the link thread's steps, and
// a link with short pauses pointed at the companion.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "irlink/ir_link.h"
#include "platform/window/app.h"
#include "platform/window/message_box.h"
#include "platform/window/message_box_list.h"
#include "step_log.h"
#include "test_companion.h"

namespace irlinktest {

// Pauses short enough that a search of six probes takes a few milliseconds.
inline irlink::IrLinkPacing QuickPacing() { return {1, 1, 20}; }

// Waits until `count` message boxes are open in app; their list then. Polls, since a box gives
// no other sign; the deadline is only reached when the test is about to fail.
inline std::vector<window::MessageBoxInfo> WaitForBoxes(window::App& app, std::size_t count, int timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::vector<window::MessageBoxInfo> boxes = app.Boxes().Snapshot();
    if (boxes.size() >= count || std::chrono::steady_clock::now() > deadline) return boxes;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class LinkTest : public ::testing::Test {
 protected:
  irlink::IrLink& MakeLink(irlink::IrLinkPacing pacing = QuickPacing()) {
    link = std::make_unique<irlink::IrLink>(
        irlink::IrLinkSettings{companion.Address(), pacing, steps.Hook(), &messageBoxes});
    return *link;
  }

  // The companion's view of the link's current connection, once the link has made it.
  void ExpectConnection(int connections = 1) {
    ASSERT_TRUE(steps.WaitFor(irlink::LinkStep::Connected, connections));
    ASSERT_TRUE(companion.AcceptLink());
  }

  // The link's failures shown as the program shows them.
  window::MessageBoxReport messageBoxes;
  TestCompanion companion;
  StepLog steps;
  std::unique_ptr<irlink::IrLink> link;  // last, so it stops before the log and the companion go
};

// A record of n bytes that tells its bytes apart: type 7, the length field, then a count.
inline std::vector<std::uint8_t> NumberedRecord(std::size_t n, std::uint8_t first = 0) {
  std::vector<std::uint8_t> payload(n - 3);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(first + i);
  return MakeRecord(7, payload, "");
}

}  // namespace irlinktest
