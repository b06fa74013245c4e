// The texts kq3-radio answers the handshake with, measured in the analyzer's own font: the serial
// number fits the field the main menu draws it in, whatever the capture's name.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "radio/radio_identity.h"
#include "ui/screen_fonts.h"

namespace radio {
namespace {

// The main menu draws "SN %s" in (5, 33, 115, 48) and clips nothing: a wider text runs into the
// SPECTRUM caption beside it.
constexpr int SERIAL_FIELD_WIDTH = 110;

int MenuTextWidth(const std::string& text) {
  gdi::Dc dc;
  dc.CreateCompatibleDC(nullptr);
  gdi::Bitmap bitmap;
  bitmap.CreateCompatibleBitmap(dc, 240, 270);
  dc.SelectObject(&bitmap);
  gdi::Font font;
  EXPECT_TRUE(ui::CreateSmallFont(font, dc));
  dc.SelectObject(&font);
  return dc.GetTextExtent(text).cx;
}

TEST(RadioIdentity, TheSerialNumberFitsTheMainMenusField) {
  const std::string names[] = {
      "/captures/survey-2026-01-21-building-7-third-floor.pcap",
      "@@@@@@@@@@@@@@@@.pcap",                            // the widest character there is
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      std::string("caf\xe9\x01\x7f-name.pcapng"),          // not ASCII, not printable
      "-",
  };
  for (const std::string& name : names) {
    const std::string serial = CaptureIdentity(name).serialNumber;
    EXPECT_LE(MenuTextWidth("SN " + serial), SERIAL_FIELD_WIDTH) << name << " gives " << serial;
    for (const char c : serial) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << name;
  }
  EXPECT_EQ(CaptureIdentity("/captures/survey-2026-01-21.pcap").serialNumber, "survey-202");
  EXPECT_EQ(CaptureIdentity("short.pcap").serialNumber, "short");
  EXPECT_EQ(CaptureIdentity("-").serialNumber, "stdin");
  // An interface's serial number is its MAC address: 12 hex digits, the widest of which fit too.
  EXPECT_LE(MenuTextWidth("SN 888888888888"), SERIAL_FIELD_WIDTH);
  EXPECT_LE(MenuTextWidth("SN 000000000000"), SERIAL_FIELD_WIDTH);
}

}  // namespace
}  // namespace radio
