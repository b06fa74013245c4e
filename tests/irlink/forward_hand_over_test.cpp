// The whole road of a GPS report to the companion: the dispatcher builds the forward record while
// the switch is on and tells the main frame, the frame's hand-over queues it under g_forwardLock,
// and the link sends it; what arrives reads back as the report and the strongest access point.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "companion/forward_report.h"
#include "irlink/forward_hand_over.h"
#include "link_fixture.h"
#include "model_fixture.h"

namespace {

using irlink::LinkStep;
using irlinktest::StepLog;
using irlinktest::TestCompanion;

// A GPS report of 07/04/2004 09:05:03 at 40.5 N 74.0 W (without the checksum byte).
std::vector<std::uint8_t> GpsReport() {
  std::vector<std::uint8_t> r(152, 0);
  r[4] = 7;
  r[5] = 4;
  r[6] = 0x07;
  r[7] = 0xD4;
  r[8] = 9;
  r[9] = 5;
  r[10] = 3;
  auto put32 = [&r](std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) r[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
  };
  put32(31, 145800000);
  put32(35, -266400000);
  r[129] = 0xE0;
  return r;
}

class ForwardHandOver : public modeltest::ModelTest {
 protected:
  ForwardHandOver() : link(irlink::IrLinkSettings{companion.Address(), irlinktest::QuickPacing(), steps.Hook()}) {}

  void AddAccessPoint(const char* mac, const char* ssid, std::int16_t rssi) {
    model::TableGuard guard(table);
    model::ApRecord* r = guard.NewRecord();
    std::strcpy(r->mac, mac);
    std::strcpy(r->ssid, ssid);
    r->rssi = rssi;
    guard.InsertSorted(r);
  }

  std::vector<std::uint8_t> ForwardRecordNow() { return state->CopyForward().bytes; }

  TestCompanion companion;
  StepLog steps;
  irlink::IrLink link;
};

TEST_F(ForwardHandOver, GpsReportWhileTheSwitchIsOffBuildsAndPostsNothing) {
  Dispatch(model::BOARD_GPS, GpsReport());
  EXPECT_EQ(window.Count(model::WM_APP_FORWARD), 0);
  EXPECT_TRUE(ForwardRecordNow().empty());
  EXPECT_FALSE(irlink::HandOverForwardRecord(link, *state));  // an empty record is nothing to send
  EXPECT_FALSE(link.IsRecordPending());
}

TEST_F(ForwardHandOver, GpsReportReachesTheCompanionWithTheStrongestAccessPoint) {
  Dispatch(model::BOARD_SERIAL_NUMBER, {'1', '2', '3', '4', '5', '6', '7', 0});
  AddAccessPoint("00A0F8999999", "weak", -80);
  AddAccessPoint("00A0F8123456", "lab", -47);
  ASSERT_TRUE(companion.StartListening());
  link.StartLink();
  state->Switches().tesselEnabled = 1;

  Dispatch(model::BOARD_GPS, GpsReport());
  ASSERT_EQ(window.Count(model::WM_APP_FORWARD), 1);
  ASSERT_TRUE(irlink::HandOverForwardRecord(link, *state));
  ASSERT_TRUE(steps.WaitFor(LinkStep::Connected));
  ASSERT_TRUE(companion.AcceptLink());
  const auto arrived = companion.ReadRecord();
  ASSERT_TRUE(arrived.has_value());
  EXPECT_EQ(*arrived, ForwardRecordNow());
  // 153 payload bytes and a 30-character text: 186 bytes whose length field reads 183.
  EXPECT_EQ(arrived->size(), 186u);
  EXPECT_EQ((*arrived)[1] | (*arrived)[2] << 8, 183);

  const companion::RecordReading reading =
      companion::ReadForwardRecord({(*arrived)[0], std::vector<std::uint8_t>(arrived->begin() + 3, arrived->end())});
  ASSERT_TRUE(reading.report.has_value()) << reading.problem;
  EXPECT_EQ(reading.report->date, "07/04/2004");
  EXPECT_EQ(reading.report->time, "09:05:03");
  EXPECT_EQ(reading.report->latitudeText, "40.5000 N");
  EXPECT_EQ(reading.report->longitudeText, "74.0000 W");
  EXPECT_EQ(reading.report->text, "X,1234567,-47,00A0F8123456,lab");
}

}  // namespace
