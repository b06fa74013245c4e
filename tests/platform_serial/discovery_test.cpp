/*
 * Checks how the board's serial port is chosen among the ttys of a system, and which identifying
 * strings are gathered for that choice. Each check fills a fake device tree, hands its roots to
 * discovery and compares the answer. The tree must be filled before discovery is called, since the
 * answer is worked out from what the folders hold then.
 */
#include "platform/serial/discovery.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform_serial/fake_device_tree.h"

namespace {

using kq3test::FakeDeviceTree;

struct DiscoveryCase {
  const char* name;
  std::function<void(FakeDeviceTree&)> build;
  // Bare tty name; the test joins it to the tree's dev folder, because discovery answers with a
  // full path. The fake tree makes no device nodes, so even the default port is named without
  // existing.
  std::string expectedTty;
};

// By-id names lose everything up to their first dash before the comparison: "usb-Quatech_Inc._..."
// is compared as "Quatech_Inc._..." and matches, while "Quatech-usb_adapter-if00" becomes
// "usb_adapter-if00" and does not.
TEST(FindBoardPortName, OrderOfPreference) {
  const DiscoveryCase cases[] = {
      {"no devices at all: the default port", [](FakeDeviceTree&) {}, "ttyS0"},
      {"nothing that matches: the default port",
       [](FakeDeviceTree& t) {
         t.AddBuiltInTty("ttyS0");
         t.AddBuiltInTty("ttyS1");
         t.AddUsbTty("ttyUSB0", "FTDI", "FT232R USB UART");
         t.AddVirtualTty("tty1");
       },
       "ttyS0"},
      {"a Quatech card", [](FakeDeviceTree& t) { t.AddUsbTty("ttyUSB3", "Quatech", "SSU-100"); }, "ttyUSB3"},
      {"only the first 7 characters count",
       [](FakeDeviceTree& t) { t.AddUsbTty("ttyUSB0", "Quatech Inc.", "SSU-100"); }, "ttyUSB0"},
      {"Quatec is not Quatech", [](FakeDeviceTree& t) { t.AddUsbTty("ttyUSB0", "Quatec", "SSU-100"); }, "ttyS0"},
      {"the comparison keeps case", [](FakeDeviceTree& t) { t.AddUsbTty("ttyUSB0", "QUATECH", "SSU-100"); }, "ttyS0"},
      {"a Socket card when there is no Quatech one",
       [](FakeDeviceTree& t) {
         t.AddBuiltInTty("ttyS0");
         t.AddPcmciaTty("ttyS2", "Socket Communications Inc", "Socket Dual RS232 PC Card");
       },
       "ttyS2"},
      {"Socke is not Socket", [](FakeDeviceTree& t) { t.AddPcmciaTty("ttyS2", "Socke", "Serial"); }, "ttyS0"},
      {"a Socket card with a lower name loses against a Quatech one",
       [](FakeDeviceTree& t) {
         // Added first and lower in name, so only the preference for Quatech can make ttyUSB7 win.
         t.AddPcmciaTty("ttyS1", "Socket Communications Inc", "Serial");
         t.AddUsbTty("ttyUSB7", "Quatech", "SSU-100");
       },
       "ttyUSB7"},
      {"of two Quatech cards the lower name wins",
       [](FakeDeviceTree& t) {
         // The higher name goes in first, so taking the first one added would give the wrong port.
         t.AddUsbTty("ttyUSB5", "Quatech", "SSU-100");
         t.AddUsbTty("ttyUSB1", "Quatech", "SSU-200");
       },
       "ttyUSB1"},
      {"the product string counts too", [](FakeDeviceTree& t) { t.AddUsbTty("ttyUSB0", "Acme", "Socket adapter"); },
       "ttyUSB0"},
      {"a by-id name without its bus prefix",
       [](FakeDeviceTree& t) { t.AddByIdLink("usb-Quatech_Inc._SSU-100_0001-if00-port0", "ttyUSB4"); }, "ttyUSB4"},
      {"a by-id name keeps its bus prefix out of the comparison",
       [](FakeDeviceTree& t) { t.AddByIdLink("Quatech-usb_adapter-if00", "ttyUSB4"); }, "ttyS0"},
  };
  for (const auto& c : cases) {
    // A new tree for each case, so no devices carry over from the one before.
    FakeDeviceTree tree;
    c.build(tree);
    EXPECT_EQ(serial::FindBoardPortName(tree.Roots()), (tree.Roots().dev / c.expectedTty).string()) << c.name;
  }
}

TEST(ListPortCandidates, GathersEveryIdentifierOfADevice) {
  FakeDeviceTree tree;
  tree.AddUsbTty("ttyUSB0", "Quatech", "SSU-100", "quatech2");
  // Points at the tty added above, so its name joins that candidate instead of making a third.
  tree.AddByIdLink("usb-Quatech_SSU-100_0001-if00-port0", "ttyUSB0");
  tree.AddPcmciaTty("ttyS1", "Socket", "Dual Serial");
  tree.AddVirtualTty("tty0");
  const auto candidates = serial::ListPortCandidates(tree.Roots());
  // tty0 has no device entry and drops out; the other two come sorted by name, not in the order
  // added.
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].ttyName, "ttyS1");
  EXPECT_EQ(candidates[0].identifiers, (std::vector<std::string>{"Socket", "Dual Serial", "serial_cs"}));
  EXPECT_EQ(candidates[1].ttyName, "ttyUSB0");
  EXPECT_EQ(candidates[1].identifiers,
            (std::vector<std::string>{"Quatech_SSU-100_0001-if00-port0", "Quatech", "SSU-100", "quatech2"}));
}

TEST(ListPortCandidates, AttributeTextEndsAtItsLineEnd) {
  FakeDeviceTree tree;
  tree.AddUsbTty("ttyUSB0", "x", "y");
  // The first USB device added is 1-1. The file now holds "Quatech \r\nSocket\n": the blank and
  // carriage return must go, and the second line must not count.
  FakeDeviceTree::WriteAttribute(tree.Roots().sys / "devices" / "usb1" / "1-1" / "manufacturer", "Quatech \r\nSocket");
  const auto candidates = serial::ListPortCandidates(tree.Roots());
  ASSERT_EQ(candidates.size(), 1u);
  ASSERT_FALSE(candidates[0].identifiers.empty());
  EXPECT_EQ(candidates[0].identifiers[0], "Quatech");
}

TEST(ListPortCandidates, ALinkThatClimbsOutOfDevNamesNoCandidate) {
  FakeDeviceTree tree;
  // The link becomes "../../..", which from dev/serial/by-id leads to the folder above dev. Its
  // name would match Quatech, so only the target rules it out.
  tree.AddByIdLink("usb-Quatech_evil-if00", "..");
  EXPECT_TRUE(serial::ListPortCandidates(tree.Roots()).empty());
  EXPECT_EQ(serial::FindBoardPortName(tree.Roots()), (tree.Roots().dev / "ttyS0").string());
}

}  // namespace
