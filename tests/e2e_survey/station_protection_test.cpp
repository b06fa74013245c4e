// The station list as it names a network's protection, end to end: the real beacons of
// tests/data/pcap/ssid-logger_beacons.pcap played by the virtual board to the real analyzer. Every
// access point's `state` record and its row on the station list must name what tshark reads in
// the beacon's security elements (WPA2 for its many WPA2 networks, never "WEP" for them).
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/tshark_security.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/png/png_file.h"
#include "ui/colors.h"
#include "ui/screen_fonts.h"

namespace {

using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

constexpr char kCapture[] = "ssid-logger_beacons";
constexpr size_t kAccessPoints = 19;  // beacons heard on their own channel
using kq3test::AP_LIST_PICTURE_TAP;
using kq3test::COMMAND_MAIN_MENU;
using kq3test::SPLASH_TAP;
using kq3test::STATION_ROWS_PER_PAGE;

// kq3-boardsim replaying the capture once, as fast as the line takes it, at a link in the folder.
class CaptureBoard {
 public:
  explicit CaptureBoard(const std::filesystem::path& folder)
      : link_(folder / "board"),
        board_(kq3test::ProgramPath("kq3-boardsim"),
               {"--link", link_.string(), "--pcap", std::string(KQ3_TESTDATA_DIR "/pcap/") + kCapture + ".pcap",
                "--fast"}) {}

  bool Ready() const {
    return board_.Running() && kq3test::Eventually([&] { return std::filesystem::exists(link_); });
  }
  const std::filesystem::path& Link() const { return link_; }

 private:
  std::filesystem::path link_;
  kq3test::BackgroundProgram board_;
};

// What tshark reads for each access point: its latest beacon heard on its own channel. In this
// capture every transmitter beacons once on the channel it announces.
std::map<std::string, std::string> ExpectedProtection() {
  const std::map<int, std::string> byFrame = kq3test::TsharkProtection(kCapture);
  // frame numbers of the beacons whose DS channel is the channel they were heard on, with their
  // MAC text, from tshark's own expected file
  std::map<std::string, std::string> byMac;
  std::ifstream in(std::string(KQ3_TESTDATA_DIR "/pcap/") + kCapture + ".expected.json");
  const json frames = json::parse(in)["frames"];
  for (const json& f : frames) {
    if (f["wlan.ds.current_channel"].is_null() || f["radiotap.channel.freq"].is_null()) continue;
    const int channel = (f["radiotap.channel.freq"].get<int>() - 2407) / 5;
    if (f["wlan.ds.current_channel"].get<int>() != channel) continue;
    std::string mac;
    for (char c : f["wlan.ta"].get<std::string>()) {
      if (c != ':') mac.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    byMac[mac] = byFrame.at(f["frame.number"].get<int>());
  }
  return byMac;
}

// The protection cell of a row as the station list draws a word there: black on amber in the
// small face, from the cell's top-left.
png::RgbImage CellShowing(const std::string& word) {
  gdi::Dc dc;
  dc.CreateCompatibleDC(nullptr);
  gdi::Bitmap bitmap;
  bitmap.CreateBitmap(30, 10);
  dc.SelectObject(&bitmap);
  gdi::Font small;
  ui::CreateSmallFont(small, dc);
  dc.SelectObject(&small);
  const gdi::Rect cell{0, 0, 30, 10};
  dc.FillSolidRect(cell, ui::AMBER);
  dc.SetTextColor(ui::BLACK);
  dc.SetBkColor(ui::AMBER);
  dc.DrawText(word, cell, 0);
  png::RgbImage image;
  image.width = 30;
  image.height = 10;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 30; ++x) {
      const gdi::Color c = bitmap.GetPixel(x, y);
      image.rgb.insert(image.rgb.end(), {c.r, c.g, c.b});
    }
  }
  return image;
}

// The first pixel of the row's protection cell (x 205..234, y 25 row + 84 .. + 93) that differs
// from the word drawn alone; empty when none does.
std::string CompareCell(const png::RgbImage& screen, int row, const std::string& word) {
  const png::RgbImage expected = CellShowing(word);
  const int top = 25 * row + 84;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 30; ++x) {
      const size_t s = (static_cast<size_t>(top + y) * 240 + static_cast<size_t>(205 + x)) * 3;
      const size_t e = (static_cast<size_t>(y) * 30 + static_cast<size_t>(x)) * 3;
      for (int k = 0; k < 3; ++k) {
        if (screen.rgb[s + k] != expected.rgb[e + k]) {
          return "row " + std::to_string(row) + " differs from \"" + word + "\" at (" + std::to_string(205 + x) +
                 ", " + std::to_string(top + y) + ")";
        }
      }
    }
  }
  return {};
}

TEST(StationProtection, RealBeaconsShowWhatTheyAnnounceInStateAndOnTheList) {
  const std::map<std::string, std::string> expected = ExpectedProtection();
  ASSERT_EQ(expected.size(), kAccessPoints);
  int wpa2 = 0;
  for (const auto& [mac, protection] : expected) wpa2 += protection == "WPA2" ? 1 : 0;
  ASSERT_GE(wpa2, 10) << "the capture's WPA2 networks";

  TempFolder folder;
  CaptureBoard board(folder.Path());
  ASSERT_TRUE(board.Ready());
  AnalyzerProcess analyzer(folder.Path() / "root", {"--port", board.Link().string()});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_EQ(analyzer.Ask({{"cmd", "tap"}, {"x", SPLASH_TAP.x}, {"y", SPLASH_TAP.y}})["ok"], true);  // past the start-up picture
  ASSERT_TRUE(kq3test::WaitForState(analyzer, [](const json& s) { return s.value("screen", 0) == 20; }));
  ASSERT_EQ(analyzer.Ask({{"cmd", "tap"}, {"x", AP_LIST_PICTURE_TAP.x}, {"y", AP_LIST_PICTURE_TAP.y}})["ok"], true);
  const json state = kq3test::StateWhen(analyzer, [](const json& s) {
    size_t aps = 0;
    for (const json& r : s["apTable"]) aps += r["kind"] == 1 ? 1 : 0;
    return s.value("screen", 0) == 50 && aps == kAccessPoints;
  });
  ASSERT_FALSE(state.is_null()) << "the table never held the capture's access points";

  // `state`: every record's protection, with the privacy bit as it was.
  std::map<std::string, std::string> shown;
  std::vector<std::pair<std::string, std::string>> rows;  // in the list's order
  for (const json& r : state["apTable"]) {
    shown[r["mac"].get<std::string>()] = r["protection"].get<std::string>();
    rows.emplace_back(r["mac"].get<std::string>(), r["protection"].get<std::string>());
    EXPECT_EQ(r["privacy"] == 1, r["protection"] != "") << r.dump();
  }
  EXPECT_EQ(shown, expected);

  // The list: each page's five protection cells, turned with the Down key. A page change shows
  // at the next repaint, and once the capture has been played the board sends nothing that brings
  // one; the list keeps its page when it is left and opened again, and opening it repaints it.
  const auto showListAgain = [&] {
    ASSERT_EQ(analyzer.Ask({{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}})["ok"], true);
    ASSERT_TRUE(kq3test::WaitForState(analyzer, [](const json& s) { return s.value("screen", 0) == 20; }));
    ASSERT_EQ(analyzer.Ask({{"cmd", "tap"}, {"x", AP_LIST_PICTURE_TAP.x}, {"y", AP_LIST_PICTURE_TAP.y}})["ok"], true);
    ASSERT_TRUE(kq3test::WaitForState(analyzer, [](const json& s) { return s.value("screen", 0) == 50; }));
  };
  for (size_t first = 0; first < rows.size(); first += STATION_ROWS_PER_PAGE) {
    if (first > 0) showListAgain();
    ASSERT_TRUE(analyzer.Idle(8000));
    const std::filesystem::path shot = folder.Path() / ("page" + std::to_string(first / STATION_ROWS_PER_PAGE) + ".png");
    ASSERT_EQ(analyzer.Ask({{"cmd", "screenshot"}, {"path", shot.string()}})["ok"], true);
    png::RgbImage screen;
    ASSERT_EQ(png::ReadPng(shot.string(), screen), "");
    for (size_t i = first; i < rows.size() && i < first + STATION_ROWS_PER_PAGE; ++i) {
      EXPECT_EQ(CompareCell(screen, static_cast<int>(i - first) + 1, rows[i].second), "") << rows[i].first;
    }
    ASSERT_EQ(analyzer.Ask({{"cmd", "key"}, {"key", "DOWN"}})["ok"], true);
  }
}

}  // namespace
