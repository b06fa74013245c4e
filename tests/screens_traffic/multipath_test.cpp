// The multipath screen: the selected access point's panel, its correlation profile, its level
// history and the signal-quality gauge, probed in a real framebuffer; and its keys.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_collaborators.h"
#include "audio/click_generator.h"
#include "model/dispatcher.h"
#include "model_fixture.h"
#include "platform/res/resources.h"
#include "platform/window/messages.h"
#include "platform/window/view_factory.h"
#include "screens/geiger.h"
#include "screens/multipath.h"
#include "screens/selected_ap_panel.h"
#include "traffic_fixture.h"
#include "ui/bitmap_ids.h"
#include "ui/colors.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace traffic_test {
namespace {

// The same address as Address(0x01) in the capture tests below; the two must agree, or the damaged
// frames sent there would not count against the selection.
constexpr char kMac[] = "021A2B000601";
constexpr char kSsid[] = "CORP";

// A device that is not there: the generator stays silent, and its run event can still be seen.
class NoWaveDevice : public audio::WaveOutputDevice {
 public:
  // No device is reported, and the calls that would open, prepare or write to one fail as well.
  unsigned GetNumDevs() override { return 0; }
  sound::MmResult Open(unsigned, const sound::PcmWaveFormat&, std::function<void()>) override {
    return sound::MMSYSERR_BADDEVICEID;
  }
  sound::MmResult SetVolume(std::uint32_t) override { return sound::MMSYSERR_BADDEVICEID; }
  sound::MmResult PrepareHeader(sound::WaveHeader&) override { return sound::MMSYSERR_BADDEVICEID; }
  sound::MmResult Write(sound::WaveHeader&) override { return sound::MMSYSERR_BADDEVICEID; }
  std::string GetErrorText(sound::MmResult) override { return "no device"; }
};

class MultipathTest : public TrafficScreenTest {
 protected:
  void SetUp() override {
    TrafficScreenTest::SetUp();
    state.SelectAp(kMac, kSsid);
  }

  screens::Multipath& Show() { return ShowScreen<screens::Multipath>(ui::MULTIPATH_CLASS, ui::SCREEN_MULTIPATH); }

  // The newest level stored in the history.
  static std::int16_t NewestLevel(const screens::Multipath& screen) {
    // The index names the slot written next. Adding the slot count before taking 1 away keeps the
    // sum positive, so index 0 leads to the last slot.
    const int newest = (screen.RssiHistoryIndex() + screens::RSSI_HISTORY_SLOTS - 1) % screens::RSSI_HISTORY_SLOTS;
    return screen.RssiHistory()[newest];
  }
};

TEST_F(MultipathTest, RightAfterASelectionShowsZerosAFlatProfileAndTheInitialHistory) {
  Canvas canvas;
  Draw(Show(), canvas);
  Canvas background;
  DrawBackground(ui::IDB_MULTIPATH_BACKGROUND, background);

  // The expected text is drawn over a copy of the background bitmap, so the pixels around the
  // letters are compared too.
  const TextCheck onBackground{.under = &background};
  EXPECT_TRUE(ShowsText(canvas, kMac, {0, 0, 80, 10}, ui::WHITE, ui::NAVY, onBackground));
  EXPECT_TRUE(ShowsText(canvas, kSsid, {0, 12, 80, 22}, ui::WHITE, ui::NAVY, onBackground));
  EXPECT_TRUE(ShowsText(canvas, "0", {40, 45, 80, 55}, ui::WHITE, ui::NAVY, onBackground));
  EXPECT_TRUE(ShowsText(canvas, "0", {40, 55, 80, 65}, ui::WHITE, ui::NAVY, onBackground));
  // The use column up to where the error column, drawn after it, begins.
  EXPECT_TRUE(ShowsText(canvas, "0.0", {30, 87, 60, 97}, ui::WHITE, ui::DARK_RED,
                        {.under = &background, .probe = gdi::Rect{30, 87, 56, 97}}));
  EXPECT_TRUE(ShowsText(canvas, "0.0", {56, 122, 80, 132}, ui::WHITE, ui::DARK_RED, onBackground));

  // The profile lies flat on its base line, from x 132 up to its last point.
  for (int x = 132; x < 229; ++x) EXPECT_EQ(canvas.At(x, 218), ui::WHITE) << x;
  // One row above the base line the background must be untouched, which shows that the line is one
  // pixel thick and nothing rises from it.
  EXPECT_EQ(canvas.At(180, 217), background.At(180, 217));
  // The history holds the construction's -90 dBm: y 65 across the chart.
  for (int x = 131; x < 228; ++x) EXPECT_EQ(canvas.At(x, 65), ui::DARK_RED) << x;
  // No quality without a profile: the gauge's well shows as the background has it.
  EXPECT_TRUE(IsSameAs(canvas, background, {43, 145, 73, 235}));
  // The footer's soft keys.
  EXPECT_TRUE(ShowsText(canvas, "DELAY ", {0, 257, 40, 267}, ui::WHITE, ui::BLACK));
  EXPECT_TRUE(ShowsText(canvas, "GEIGER", {170, 257, 220, 267}, ui::WHITE, ui::BLACK));
}

// The cases fit a rise of 56 pixels for each 1000, cut to whole pixels and limited to 100 above
// the base at y 218. So 1785 gives 99 and y 119, 1786 gives 100 and y 118, 18 gives 1, and 17
// gives 0. The largest 16-bit value stops at the top like the others and does not wrap.
TEST_F(MultipathTest, ProfileValuesReachTheTopOfTheChartAt1786) {
  struct Case {
    std::uint16_t value;
    int y;
  };
  screens::Multipath& screen = Show();
  for (const Case c : {Case{1785, 119}, Case{1786, 118}, Case{2500, 118}, Case{65535, 118}, Case{18, 217}, Case{17, 218}}) {
    Profile profile;
    // All samples get the same value, so the line is level at the probed column and its neighbours
    // above and below must stay free of white.
    std::fill(std::begin(profile), std::end(profile), c.value);
    MeasureFrame(-50, profile);
    Canvas canvas;
    Draw(screen, canvas);
    EXPECT_EQ(canvas.At(180, c.y), ui::WHITE) << c.value;
    EXPECT_NE(canvas.At(180, c.y - 1), ui::WHITE) << c.value;
    EXPECT_NE(canvas.At(180, c.y + 1), ui::WHITE) << c.value;
  }
}

TEST_F(MultipathTest, ProfilePeaksLandAtTheirSamples) {
  Profile profile{};
  profile[8] = 1500;
  profile[20] = 1000;
  MeasureFrame(-50, profile);
  Canvas canvas;
  Draw(Show(), canvas);
  // Sample i sits at x 132 + i * 100 / 44; 1500 rises 84 pixels, 1000 rises 56.
  EXPECT_EQ(canvas.At(132 + 8 * 100 / 44, 218 - 84), ui::WHITE);
  EXPECT_EQ(canvas.At(132 + 20 * 100 / 44, 218 - 56), ui::WHITE);
  EXPECT_EQ(canvas.At(132 + 30 * 100 / 44, 218), ui::WHITE);
}

// The quality is the value at index 8 as a whole percentage of the sum of the first 17 values. The
// fill starts at y 235 and rises three pixels for each percent, up to 30 percent: 300 of 10000 is
// 3 percent and gives 226, 16384 of 65536 is 25 percent and gives 160.
struct GaugeCase {
  const char* what;
  std::vector<std::pair<int, std::uint16_t>> values;  // index, value; the rest zero
  // The first row that is filled; from 30 percent on it stays at 145.
  int top;                                            // 235: empty
  gdi::Color color;
};

class MultipathGaugeTest : public MultipathTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(MultipathGaugeTest, FillsUpToTheQualityInTheScaleColourBesideItsTop) {
  const GaugeCase& c = GetParam();
  Profile profile{};
  for (auto [index, value] : c.values) profile[index] = value;
  MeasureFrame(-50, profile);
  Canvas canvas;
  Draw(Show(), canvas);
  Canvas background;
  DrawBackground(ui::IDB_MULTIPATH_BACKGROUND, background);

  // The right and bottom edges are exclusive, so x 73 and y 235 in the points below are the first
  // pixels outside the fill.
  EXPECT_TRUE(IsFilled(canvas, {43, c.top, 73, 235}, c.color)) << c.what;
  // Above the top, left and right of it, and below its foot: the background.
  for (const gdi::Point p : {gdi::Point{58, c.top - 1}, gdi::Point{42, c.top}, gdi::Point{73, c.top},
                             gdi::Point{58, 235}})
    EXPECT_EQ(canvas.At(p.x, p.y), background.At(p.x, p.y)) << c.what << " at (" << p.x << ", " << p.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Sums, MultipathGaugeTest,
    ::testing::Values(
        GaugeCase{"sum 1000: q 30, full and green", {{8, 300}, {0, 700}}, 145, ui::BRIGHT_GREEN},
        GaugeCase{"sum 3000: q 10, yellow", {{8, 300}, {0, 1350}, {16, 1350}}, 205, ui::YELLOW},
        GaugeCase{"sum 10000: q 3, red", {{8, 300}, {4, 9700}}, 226, ui::RED},
        GaugeCase{"only the main path: q 100, full", {{8, 5000}}, 145, ui::BRIGHT_GREEN},
        // Summed at full width: 17 x 4000 is 68000, not 2464, so q is 5 and not a wrapped 162.
        GaugeCase{"strong profile beyond 16 bits", {{0, 4000}, {1, 4000}, {2, 4000}, {3, 4000}, {4, 4000},
                                                   {5, 4000}, {6, 4000}, {7, 4000}, {8, 4000}, {9, 4000},
                                                   {10, 4000}, {11, 4000}, {12, 4000}, {13, 4000}, {14, 4000},
                                                   {15, 4000}, {16, 4000}},
                  220, ui::RED},
        // 65536 in all: zero modulo 65536, a real share of 25 percent.
        GaugeCase{"sum of exactly 65536", {{8, 16384}, {0, 49152}}, 160, ui::BRIGHT_GREEN}),
    [](const ::testing::TestParamInfo<GaugeCase>& param) { return std::to_string(param.index); });

TEST(SignalQuality, HasNoValueForAnEmptyProfileAndIgnoresValuesPastTheSeventeenth) {
  Profile empty{};
  // A sum of zero gives no value at all, which keeps an absent profile apart from a quality of 0.
  EXPECT_FALSE(screens::SignalQuality(empty).has_value());
  Profile late{};
  // Index 17 is the first that the sum leaves out and 43 the last of the profile; with values only
  // there, the sum is still zero.
  late[17] = 1000;
  late[43] = 1000;
  EXPECT_FALSE(screens::SignalQuality(late).has_value());
  late[8] = 10;
  // The 10 at index 8 is now the whole sum, so the quality is 100; had the two late values
  // counted, it would be 0. An empty result would fail this comparison as well.
  EXPECT_EQ(screens::SignalQuality(late), 100u);
  EXPECT_EQ(screens::GaugeTop(0), 235);
  // 29 percent is the last step below the limit: 235 - 3 * 29 = 148. From 30 on the top stays at
  // 145, a fill of 90 rows.
  EXPECT_EQ(screens::GaugeTop(29), 148);
  EXPECT_EQ(screens::GaugeTop(30), 145);
  EXPECT_EQ(screens::GaugeTop(100), 145);
}

// Levels are kept within -100 to -30 before they are stored, and a stored level is drawn at y -25
// - level: -30 lies at y 5, -64 at y 39 and -100 at y 75.
TEST_F(MultipathTest, LevelsAreLimitedToTheChartAndDrawnNewestOnTheRight) {
  screens::Multipath& screen = Show();
  const Profile profile{};
  struct Case {
    std::int8_t rssi;
    std::int16_t stored;
  };
  for (const Case c : {Case{-20, -30}, Case{-105, -100}, Case{-30, -30}, Case{-100, -100}, Case{-64, -64}}) {
    MeasureFrame(c.rssi, profile);
    Canvas canvas;
    Draw(screen, canvas);
    EXPECT_EQ(NewestLevel(screen), c.stored) << int{c.rssi};
    // Column 228 is the right end of the chart, where the newest level lands whatever slot it was
    // stored in.
    EXPECT_EQ(canvas.At(228, -25 - c.stored), ui::DARK_RED) << int{c.rssi};
    EXPECT_FALSE(state.SelectedApUpdated()) << "the repaint consumed the frame";
  }
}

TEST_F(MultipathTest, RepaintsWithoutANewFrameStoreNothing) {
  screens::Multipath& screen = Show();
  // Taken before the two draws: without a new frame, neither of them may move the index.
  const std::int16_t index = screen.RssiHistoryIndex();
  Canvas canvas;
  Draw(screen, canvas);
  Draw(screen, canvas);
  EXPECT_EQ(screen.RssiHistoryIndex(), index);
}

TEST_F(MultipathTest, HundredthFrameOverwritesTheOldestLevel) {
  screens::Multipath& screen = Show();
  const Profile profile{};
  Canvas canvas;
  // The slot numbers checked below hold only if the ring starts at slot 0, so the test ends here
  // otherwise.
  ASSERT_EQ(screen.RssiHistoryIndex(), 0);
  for (int n = 0; n < screens::RSSI_HISTORY_SLOTS; ++n) {
    // The levels run from -31 down to -90 at the most, inside the chart's limits, so they are
    // stored unchanged. Frames that follow each other differ, which shows up a value in the wrong
    // slot: the first is -31, the second -32.
    MeasureFrame(static_cast<std::int8_t>(-31 - n % 60), profile);
    Draw(screen, canvas);
  }
  EXPECT_EQ(screen.RssiHistoryIndex(), 0) << "the ring is full and wraps";
  // A full ring has lost nothing yet; the first level goes only when the next frame is stored.
  EXPECT_EQ(screen.RssiHistory()[0], -31);
  MeasureFrame(-77, profile);
  Draw(screen, canvas);
  EXPECT_EQ(screen.RssiHistory()[0], -77);
  EXPECT_EQ(screen.RssiHistory()[1], -32);
  EXPECT_EQ(screen.RssiHistoryIndex(), 1);
  // The newest on the right at x 228, the one before it at 227.
  EXPECT_EQ(canvas.At(228, -25 - -77), ui::DARK_RED);
  // Slot 98 is the last of the ring and was filled just before slot 0 was overwritten. It holds
  // -31 - 98 % 60 = -69, which lies at y 44.
  EXPECT_EQ(canvas.At(227, -25 - screen.RssiHistory()[98]), ui::DARK_RED);
}

TEST_F(MultipathTest, HeartChangesColourOnEveryRepaint) {
  screens::Multipath& screen = Show();
  Canvas hearts;
  // The two hearts are drawn side by side to read their colours at the centre: (12, 12) in the
  // first and, 30 pixels to the right, (42, 12) in the second.
  kit.DrawBitmap(hearts.dc, ui::IDB_RED_HEART, 0, 0, 25, 25);
  kit.DrawBitmap(hearts.dc, ui::IDB_WHITE_HEART, 30, 0, 25, 25);
  const gdi::Color red = hearts.At(12, 12);
  const gdi::Color white = hearts.At(42, 12);
  ASSERT_NE(red, white) << "the two hearts differ at the probe";

  std::vector<gdi::Color> shown;
  // No frame arrives between the repaints, so the change depends on the repaint alone. Which
  // colour comes first is left open: the first two must differ and the third must match the first.
  for (int repaint = 0; repaint < 3; ++repaint) {
    Canvas canvas;
    Draw(screen, canvas);
    shown.push_back(canvas.At(102, 102));
    EXPECT_TRUE(shown.back() == red || shown.back() == white) << repaint;
  }
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_EQ(shown[0], shown[2]);
}

TEST_F(MultipathTest, RateTableShowsUseAndErrorPercentages) {
  const Profile profile{};
  {
    // The guard ends with this block, before the screen is drawn. The frames are recorded without
    // being marked as new, unlike in MeasureFrame, and the percentages show them all the same.
    model::TableGuard guard(table);
    for (int i = 0; i < 4; ++i) model::RecordSelectedApFrame(state.Tracking(guard), -50, profile, model::RATE_1MBPS, 1);
    // The last argument tells an intact frame (1) from a damaged one (0). One damaged frame among
    // five at 1 Mb/s makes an error rate of 20.0 percent.
    model::RecordSelectedApFrame(state.Tracking(guard), -50, profile, model::RATE_1MBPS, 0);
    for (int i = 0; i < 15; ++i) model::RecordSelectedApFrame(state.Tracking(guard), -50, profile, model::RATE_11MBPS, 1);
  }
  Canvas canvas;
  Draw(Show(), canvas);
  Canvas background;
  DrawBackground(ui::IDB_MULTIPATH_BACKGROUND, background);
  // The error column's box begins at x 56 and is drawn later, so the use column is compared only
  // up to there.
  auto useColumn = [&](const char* text, int top) {
    return ShowsText(canvas, text, {30, top, 60, top + 10}, ui::WHITE, ui::DARK_RED,
                     {.under = &background, .probe = gdi::Rect{30, top, 56, top + 10}});
  };
  auto errorColumn = [&](const char* text, int top) {
    return ShowsText(canvas, text, {56, top, 80, top + 10}, ui::WHITE, ui::DARK_RED, {.under = &background});
  };
  // 5 of the 20 frames came at 1 Mb/s and 15 at 11 Mb/s, which makes 25.0 and 75.0 percent.
  EXPECT_TRUE(useColumn("25.0", 87));
  EXPECT_TRUE(errorColumn("20.0", 87));
  // A rate without any frame shows 0.0.
  EXPECT_TRUE(useColumn("0.0", 98));
  EXPECT_TRUE(useColumn("75.0", 122));
  EXPECT_TRUE(errorColumn("0.0", 122));
  EXPECT_TRUE(ShowsText(canvas, "20", {40, 55, 80, 65}, ui::WHITE, ui::NAVY, {.under = &background}));
}

// Board messages through the dispatcher and the parsers, as the receive thread hands them on.
class MultipathFromCapturesTest : public MultipathTest {
 protected:
  // The checksum is added to the payload and the frame is handed over in the same call, so its
  // effect is in place when Send returns. The length is passed in 16 bits; a framed payload must
  // stay below 65536 bytes.
  void Send(std::uint8_t type, const std::vector<std::uint8_t>& payload) {
    const std::vector<std::uint8_t> framed = modeltest::WithChecksum(type, payload);
    model::DispatchFrame(&state, type, framed.data(), static_cast<std::uint16_t>(framed.size()));
  }
  void Capture(const std::vector<std::uint8_t>& macFrame, std::uint8_t frameValid) {
    Send(model::BOARD_CAPTURE, modeltest::CapturePayload(macFrame, {.frameValid = frameValid}));
  }
  // The last byte alone tells the devices apart; 0x01 is the selected access point.
  static std::vector<std::uint8_t> Address(std::uint8_t last) { return {0x02, 0x1A, 0x2B, 0x00, 0x06, last}; }
};

// A damaged frame from an address without a record makes none, but it was examined all the
// same: one intact beacon and five damaged frames make six beside TOTAL.
TEST_F(MultipathFromCapturesTest, TotalCountsDamagedFramesFromUnknownAddresses) {
  screens::Multipath& screen = Show();
  Send(model::BOARD_CHANNEL, {6});
  Capture(modeltest::BeaconFrame(Address(0x01), false, modeltest::SsidAndChannel(kSsid, 6)), 1);
  // Five different addresses, 0x70 to 0x74, each damaged once. The record count that follows shows
  // that none of them got a record.
  for (std::uint8_t i = 0; i < 5; ++i) Capture(modeltest::DataFrame(Address(0x70 + i)), 0);
  ASSERT_EQ(table.CountRecords(), 1);

  Canvas canvas;
  Draw(screen, canvas);
  Canvas background;
  DrawBackground(ui::IDB_MULTIPATH_BACKGROUND, background);
  EXPECT_TRUE(ShowsText(canvas, "6", {40, 45, 80, 55}, ui::WHITE, ui::NAVY, {.under = &background}));
  // Only the intact beacon belongs to the selected access point, so its own count stays at 1 while
  // the total is 6.
  EXPECT_TRUE(ShowsText(canvas, "1", {40, 55, 80, 65}, ui::WHITE, ui::NAVY, {.under = &background}));
}

// The selected access point's record can be gone (aged out, or the list cleared by a channel
// tap); its damaged frames still count against it.
TEST_F(MultipathFromCapturesTest, DamagedFramesOfTheSelectedAccessPointWithoutARecordAreErrors) {
  screens::Multipath& screen = Show();
  Send(model::BOARD_CHANNEL, {6});
  // The only intact frame comes from another address, so the one record in the table is not that
  // of the selected access point.
  Capture(modeltest::BeaconFrame(Address(0x02), false, modeltest::SsidAndChannel("OTHER", 6)), 1);
  for (int i = 0; i < 3; ++i) Capture(modeltest::DataFrame(Address(0x01)), 0);
  ASSERT_EQ(table.CountRecords(), 1) << "the selected access point has no record";

  Canvas canvas;
  Draw(screen, canvas);
  Canvas background;
  DrawBackground(ui::IDB_MULTIPATH_BACKGROUND, background);
  // The total counts the other station's beacon and the three damaged frames; the row below counts
  // only the three of the selection.
  EXPECT_TRUE(ShowsText(canvas, "4", {40, 45, 80, 55}, ui::WHITE, ui::NAVY, {.under = &background}));
  EXPECT_TRUE(ShowsText(canvas, "3", {40, 55, 80, 65}, ui::WHITE, ui::NAVY, {.under = &background}));
  // All three frames at this rate were damaged, so the rate reaches its full 100.0.
  EXPECT_TRUE(ShowsText(canvas, "100.0", {56, 122, 80, 132}, ui::WHITE, ui::DARK_RED, {.under = &background}))
      << "11 Mb/s PER";
}

// The shipped click file at root/windows/spike.wav, as a new unit comes with it.
::testing::AssertionResult WriteShippedClickFile(const std::filesystem::path& root) {
  const res::Bytes click = res::FindWave("SPIKE");
  if (click.empty()) return ::testing::AssertionFailure() << "the program carries no click file";
  std::filesystem::create_directories(root / "windows");
  std::ofstream out(root / "windows" / "spike.wav", std::ios::binary);
  out.write(reinterpret_cast<const char*>(click.data()), static_cast<std::streamsize>(click.size()));
  // Closing writes out what is still buffered, so the stream is tested only afterwards; a failure
  // of that last write would otherwise go unseen.
  out.close();
  if (!out) return ::testing::AssertionFailure() << "cannot write the click file";
  return ::testing::AssertionSuccess();
}

// The keys, with a click generator whose run event the Right key sets.
class MultipathKeysTest : public MultipathTest {
 protected:
  void SetUp() override {
    MultipathTest::SetUp();
    // The file is in place before the generator is given its path.
    ASSERT_TRUE(WriteShippedClickFile(root_.Path() / "root"));
    generator_ = std::make_unique<audio::ClickGenerator>(audio::ClickGenerator::Settings{
        root_.Path() / "root" / "windows" / "spike.wav", std::make_unique<NoWaveDevice>(), 1});
    // The services get a plain pointer to the generator, which therefore has to live longer than
    // they do.
    clicks_ = std::make_unique<app::ScreenServices>(generator_.get(), nullptr, nullptr);
    UseClicks(clicks_.get());
  }
  void TearDown() override {
    // The screens are cut off from the generator before it is stopped, and the base fixture is
    // taken down last.
    UseClicks(nullptr);
    generator_->Stop();
    MultipathTest::TearDown();
  }
  bool Clicking() const { return generator_->GeigerClickEvent().IsSet(); }

 private:
  // Members are destroyed in reverse order: first the services that point to the generator, then
  // the generator, and last the folder with its click file.
  kq3test::TempFolder root_;
  std::unique_ptr<audio::ClickGenerator> generator_;
  std::unique_ptr<app::ScreenServices> clicks_;
};

TEST_F(MultipathKeysTest, LeftOpensTheDelaySpread) {
  Show();
  Key(window::VK_LEFT);
  EXPECT_EQ(ActiveClass(), ui::DELAY_SPREAD_CLASS);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_DELAY_SPREAD);
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u) << "ping";
  EXPECT_TRUE(state.ModesSent().empty());
  // Of the keys tested here, only Right sets the run event.
  EXPECT_FALSE(Clicking());
}

TEST_F(MultipathKeysTest, RightOpensTheGeigerScreenAndStartsTheClicks) {
  Show();
  Key(window::VK_RIGHT);
  EXPECT_EQ(ActiveClass(), ui::GEIGER_CLASS);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_GEIGER);
  EXPECT_TRUE(Clicking());
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u) << "ping";
}

TEST_F(MultipathKeysTest, RightWithoutAGeigerScreenStaysAndDoesNotClick) {
  // A factory that returns no view makes the change of screen fail. The registration applies to
  // the whole program, so the real factory is put back right after the key and later tests find
  // the Geiger screen again.
  window::RegisterViewClass(ui::GEIGER_CLASS, [] { return std::unique_ptr<window::View>(); });
  Show();
  Key(window::VK_RIGHT);
  window::RegisterViewClass(ui::GEIGER_CLASS, [] { return std::make_unique<screens::Geiger>(); });
  EXPECT_EQ(ActiveClass(), ui::MULTIPATH_CLASS);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MULTIPATH);
  EXPECT_FALSE(Clicking()) << "nothing would ever stop the clicks";
}

TEST_F(MultipathKeysTest, DownOpensTheStationListScanningAllChannels) {
  Show();
  Key(window::VK_DOWN);
  EXPECT_EQ(ActiveClass(), ui::STATIONS_CLASS);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_STATIONS);
  // The whole list is compared, so a second mode sent by the same key would fail as well.
  EXPECT_EQ(state.ModesSent(), std::vector<int>{4});
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u) << "ping";
}

TEST_F(MultipathKeysTest, UpDoesNothing) {
  // Down has its own test above; Up must leave screen, modes, sound and clicks as they were.
  Show();
  Key(window::VK_UP);
  EXPECT_EQ(ActiveClass(), ui::MULTIPATH_CLASS);
  EXPECT_TRUE(state.ModesSent().empty());
  EXPECT_EQ(SoundPlayedSinceLastAsk(), 0u);
  EXPECT_FALSE(Clicking());
}

}  // namespace
}  // namespace traffic_test
