// Snapshots of the band spectrum: the counter file and the numbered names, the file's lines with
// and without GPS, the message naming the file, and nothing at all on any other screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gps/gps_state.h"
#include "platform_sys/planted_fifo.h"
#include "platform/sys/clock.h"
#include "platform/sys/file_root.h"
#include "platform/window/message_box.h"
#include "platform/window/message_box_list.h"
#include "record/snapshot_file.h"
#include "screens/spectrum.h"
#include "screens/spectrum_snapshot.h"
#include "spectrum_fixture.h"
#include "support/ui_targets.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace spectrum_test {
namespace {

// Binary mode keeps a "\r\n" as it stands. A file that does not exist reads as an empty string, so
// a test that compares contents has to make sure separately that the file is there.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Cuts at '\n' and drops it. After the loop start lies one past the last '\n', which equals the
// text's size just when the last line is ended: "a\nb" leaves start at 2 of 3 and fails the check,
// while an empty text passes with no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the last line has no line end";
  return lines;
}

class SnapshotTest : public SpectrumScreenTest {
 protected:
  void SetUp() override {
    SpectrumScreenTest::SetUp();
    spectrum = &ShowScreen<screens::Spectrum>(ui::SPECTRUM_CLASS, ui::SCREEN_SPECTRUM);
  }
  void WriteCounter(const std::string& text) { std::ofstream(HostFile("kqimgcnt.cnt"), std::ios::binary) << text; }
  std::string Counter() const { return ReadText(HostFile("kqimgcnt.cnt")); }
  void ClearRoot() const {
    for (const auto& entry : std::filesystem::directory_iterator(HostFile(""))) std::filesystem::remove_all(entry);
  }

  // The frame's snapshot command on the given screen; the messages it showed, answered with OK.
  std::vector<window::MessageBoxInfo> Snapshot(int screen = ui::SCREEN_SPECTRUM) {
    std::vector<window::MessageBoxInfo> shown;
    // Queued before the command, so that it is already waiting if the command stays in its box
    // until somebody answers. The boxes are copied before the answer, which may take them off the
    // list.
    app.PostTask([&] {
      for (const auto& box : app.Boxes().Snapshot()) shown.push_back(box);
      app.Boxes().AnswerNewest("OK");
    });
    screens::OnSnapshotCommand(frame, screen);
    // When no box came up the task may still be queued. It holds shown by reference, so it has to
    // run before this function returns.
    app.RunUntilIdle();
    return shown;
  }

  screens::Spectrum* spectrum = nullptr;
};

TEST_F(SnapshotTest, WithoutACounterTheFirstSnapshotIsNumberOne) {
  const auto shown = Snapshot();
  EXPECT_TRUE(std::filesystem::is_regular_file(HostFile("KQ000001.kqs")));
  // The counter holds the number of the next snapshot, not of the last one, so the second snapshot
  // below takes 2 and leaves 3.
  EXPECT_EQ(Counter(), "2\n");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Snapshot data has been saved to \\KQ000001.kqs");
  EXPECT_EQ(shown[0].caption, "");
  EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});

  Snapshot();
  EXPECT_TRUE(std::filesystem::is_regular_file(HostFile("KQ000002.kqs")));
  EXPECT_EQ(Counter(), "3\n");
}

TEST_F(SnapshotTest, TheCounterNamesTheFileAndIsNeverCut) {
  struct Case {
    const char* counter;
    const char* file;
    const char* next;
  };
  const Case cases[] = {
      {"41\n", "KQ000041.kqs", "42\n"},       {"1000000\n", "KQ1000000.kqs", "1000001\n"},
      {"  7 and more\n", "KQ000007.kqs", "8\n"}, {"none\n", "KQ000000.kqs", "1\n"},
      {"", "KQ000000.kqs", "1\n"},              {"12\r\n", "KQ000012.kqs", "13\n"},
  };
  for (const Case& c : cases) {
    ClearRoot();
    WriteCounter(c.counter);
    Snapshot();
    EXPECT_TRUE(std::filesystem::is_regular_file(HostFile(c.file))) << c.counter;
    EXPECT_EQ(Counter(), c.next) << c.counter;
  }
}

// A counter with a negative number or none starts counting again, at 1 or 0; snapshots kept from
// before under those numbers (or anything else holding their names) stay as they are, and the
// snapshot takes the first free number. A counter that names its number overwrites as before.
TEST_F(SnapshotTest, ACounterThatStartsAgainNeverOverwritesAKeptSnapshot) {
  struct Case {
    const char* counter;
    std::vector<const char*> kept;  // regular files, or folders when the name ends in '/'
    const char* file;
    const char* next;
  };
  const Case cases[] = {
      {"-5\n", {"KQ000001.kqs", "KQ000002.kqs"}, "KQ000003.kqs", "4\n"},
      {"garbage\n", {"KQ000000.kqs"}, "KQ000001.kqs", "2\n"},
      {"", {"KQ000000.kqs", "KQ000001.kqs/", "KQ000003.kqs"}, "KQ000002.kqs", "3\n"},
      {"-2147483648\n", {"KQ000001.kqs"}, "KQ000002.kqs", "3\n"},
  };
  for (const Case& c : cases) {
    ClearRoot();
    for (std::string name : c.kept) {
      if (name.back() == '/') {
        std::filesystem::create_directory(HostFile(name.substr(0, name.size() - 1)));
      } else {
        std::ofstream(HostFile(name)) << "kept " << name;
      }
    }
    WriteCounter(c.counter);
    const auto shown = Snapshot();
    ASSERT_EQ(shown.size(), 1u) << c.counter;
    EXPECT_EQ(shown[0].text, std::string("Snapshot data has been saved to \\") + c.file);
    EXPECT_EQ(Lines(ReadText(HostFile(c.file))).size(), 835u) << c.counter;
    EXPECT_EQ(Counter(), c.next) << c.counter;
    for (std::string name : c.kept) {
      if (name.back() == '/') continue;
      EXPECT_EQ(ReadText(HostFile(name)), "kept " + name) << c.counter;
    }
  }
}

// Every counter a snapshot may meet, the limit among them: a snapshot either takes a new name or
// is refused like one that cannot be created, and never writes a name a second time.
TEST_F(SnapshotTest, TheCounterNeverNamesAFileTwiceNorANegativeOne) {
  struct Case {
    const char* what;
    const char* counter;
    const char* file;  // nullptr: refused, no file, no box, the counter as it was
    const char* next;
  };
  const Case cases[] = {
      {"the last number", "2147483646\n", "KQ2147483646.kqs", "2147483647\n"},
      {"after the last number", "2147483647\n", nullptr, "2147483647\n"},
      {"past every 32-bit number", "99999999999\n", nullptr, "99999999999\n"},
      {"negative: as if missing", "-5\n", "KQ000001.kqs", "2\n"},
      {"the lowest 32-bit number", "-2147483648\n", "KQ000001.kqs", "2\n"},
      {"no number", "garbage\n", "KQ000000.kqs", "1\n"},
  };
  for (const Case& c : cases) {
    ClearRoot();
    WriteCounter(c.counter);
    const auto shown = Snapshot();
    EXPECT_EQ(Counter(), c.next) << c.what;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HostFile(""))) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    if (c.file == nullptr) {
      EXPECT_TRUE(shown.empty()) << c.what;
      EXPECT_EQ(names, std::vector<std::string>{"kqimgcnt.cnt"}) << c.what;
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.what;
      EXPECT_EQ(shown[0].text, std::string("Snapshot data has been saved to \\") + c.file);
      EXPECT_EQ(names, (std::vector<std::string>{c.file, "kqimgcnt.cnt"})) << c.what;
    }
  }
}

TEST_F(SnapshotTest, AfterTheLastNumberTheLastFileIsKept) {
  WriteCounter("2147483646\n");
  ASSERT_EQ(Snapshot().size(), 1u);
  const std::string last = ReadText(HostFile("KQ2147483646.kqs"));
  // A missing file would read as empty too, and the comparison further down would then pass
  // without proving anything.
  ASSERT_FALSE(last.empty());
  spectrum->ToggleTraceVisible(1);  // a different picture, which must not reach any file
  EXPECT_TRUE(Snapshot().empty());
  EXPECT_TRUE(Snapshot().empty());
  EXPECT_EQ(ReadText(HostFile("KQ2147483646.kqs")), last);
  EXPECT_FALSE(std::filesystem::exists(HostFile("KQ2147483647.kqs")));
  EXPECT_EQ(Counter(), "2147483647\n");
}

// Links planted at the names the snapshot and the counter are written under first: neither is
// written through, the snapshot is saved all the same, and the file the links name is untouched.
TEST_F(SnapshotTest, LinksPlantedAtTheTemporaryNamesAreNotFollowed) {
  kq3test::TempFolder outside;
  const std::filesystem::path victim = outside.Path() / "victim";
  std::ofstream(victim, std::ios::binary) << "the user's own file\n";
  WriteCounter("1\n");
  // The temporary name is the final name with ".part" added. Opening this link for writing would
  // empty or overwrite the victim.
  std::filesystem::create_symlink(victim, HostFile("KQ000001.kqs.part"));
  std::filesystem::create_symlink(victim, HostFile("kqimgcnt.cnt.part"));
  // This link leads to a file that does not exist, so following it would create "planted" instead
  // of changing something.
  std::filesystem::create_symlink(outside.Path() / "planted", HostFile("KQ000002.kqs.part"));

  // Two snapshots are needed to meet all three links: the first takes KQ000001 and replaces the
  // counter, the second takes KQ000002.
  ASSERT_EQ(Snapshot().size(), 1u);
  ASSERT_EQ(Snapshot().size(), 1u);
  EXPECT_EQ(ReadText(victim), "the user's own file\n");
  EXPECT_FALSE(std::filesystem::exists(outside.Path() / "planted"));
  EXPECT_EQ(Lines(ReadText(HostFile("KQ000001.kqs"))).size(), 835u);
  EXPECT_EQ(Lines(ReadText(HostFile("KQ000002.kqs"))).size(), 835u);
  EXPECT_EQ(Counter(), "3\n");
  // symlink_status looks at the link itself. A plain exists would follow it and report a leftover
  // link to the missing "planted" as gone.
  for (const char* name : {"KQ000001.kqs.part", "KQ000002.kqs.part", "kqimgcnt.cnt.part"})
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(HostFile(name)))) << name;
}

// Opening a FIFO for reading normally waits until somebody opens it for writing, so the test first
// asks that the read returns at all. The number stays empty if the read never delivers one, and an
// empty optional does not equal 1.
TEST_F(SnapshotTest, ACounterThatIsAFifoReadsAsMissing) {
  const kq3test::PlantedFifo fifo(HostFile("kqimgcnt.cnt"));
  ASSERT_TRUE(fifo.Made());
  std::optional<std::int64_t> number;
  EXPECT_TRUE(fifo.CallReturns([&] { number = record::ReadSnapshotCounter(sys::FileRoot::Instance()); }));
  EXPECT_EQ(number, 1);
}

TEST_F(SnapshotTest, OnAnyOtherScreenNothingHappens) {
  // With a known counter a stray snapshot would show twice: as KQ000005.kqs and as a 6 in the
  // counter.
  WriteCounter("5\n");
  for (int screen : {ui::SCREEN_MAIN, ui::SCREEN_SPECTRUM_CH, ui::SCREEN_UTILIZE, ui::SCREEN_STATIONS}) {
    EXPECT_TRUE(Snapshot(screen).empty()) << screen;
  }
  EXPECT_EQ(Counter(), "5\n");
  EXPECT_FALSE(std::filesystem::exists(HostFile("KQ000005.kqs")));
}

// The counter moves on although nothing was saved; otherwise each later snapshot would run into
// the same folder. Here number 1 is lost and the next snapshot succeeds with 2. The refusal at the
// number limit differs, for it leaves the counter alone.
TEST_F(SnapshotTest, AFileThatCannotBeMadeStillAdvancesTheCounterQuietly) {
  std::filesystem::create_directory(HostFile("KQ000001.kqs"));  // the name is taken by a folder
  EXPECT_TRUE(Snapshot().empty());
  EXPECT_EQ(Counter(), "2\n");
  EXPECT_TRUE(std::filesystem::is_directory(HostFile("KQ000001.kqs")));
  EXPECT_FALSE(std::filesystem::exists(HostFile("KQ000001.kqs.part")));
  ASSERT_EQ(Snapshot().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(HostFile("KQ000002.kqs")));
}

TEST_F(SnapshotTest, ACounterThatCannotBeWrittenStaysAndTheNextSnapshotTakesTheSameNumber) {
  WriteCounter("9\n");
  // A folder at the temporary name blocks the counter's replacement but not the snapshot itself,
  // so both snapshots report success under number 9.
  std::filesystem::create_directory(HostFile("kqimgcnt.cnt.part"));  // the counter cannot be replaced
  ASSERT_EQ(Snapshot().size(), 1u);
  ASSERT_EQ(Snapshot().size(), 1u);
  EXPECT_EQ(Counter(), "9\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(HostFile("KQ000009.kqs")));
  EXPECT_FALSE(std::filesystem::exists(HostFile("KQ000010.kqs")));
}

TEST_F(SnapshotTest, WithoutGpsTheFileEndsWithTheClockAndTheMarkerNumber) {
  ASSERT_TRUE(sys::Clock::Instance().SetLocalStart({2004, 7, 4, 9, 5, 3}));
  state.Switches().markerNumber = 12;
  std::vector<std::int16_t> sweep(273, -80 * kDbm);
  sweep[100] = -44 * kDbm;
  StoreBandSweep(sweep);
  spectrum->ToggleTracePeakHold(1);
  spectrum->ToggleTraceVisible(3);
  spectrum->OnLButtonDown(0, kq3test::PEAK_SEARCH_TAP);
  Canvas canvas;
  Draw(*spectrum, canvas);
  Snapshot();

  const auto lines = Lines(ReadText(HostFile("KQ000001.kqs")));
  ASSERT_EQ(lines.size(), 835u);
  EXPECT_EQ(lines[0], "SPECTRUM");
  // Trace 1: live, visible, peak hold, then its samples.
  EXPECT_EQ((std::vector<std::string>{lines[1], lines[2], lines[3]}), (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_EQ(lines[4], "-80");
  EXPECT_EQ(lines[4 + 100], "-44");
  EXPECT_EQ(lines[4 + 272], "-80");
  // Trace 2: off, hidden, never drawn, at the floor.
  EXPECT_EQ((std::vector<std::string>{lines[277], lines[278], lines[279]}), (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_EQ(lines[280], "-100");
  // Trace 3: visible but frozen since the start.
  EXPECT_EQ((std::vector<std::string>{lines[553], lines[554], lines[555]}), (std::vector<std::string>{"0", "1", "0"}));
  EXPECT_EQ(lines[556], "-100");
  EXPECT_EQ(lines[829], "100");  // the marker's sample
  EXPECT_EQ(lines[830], "-44");  // and level
  EXPECT_EQ(lines[831], "0");    // no GPS
  EXPECT_EQ(lines[832].substr(0, 8), "7/4/2004");
  EXPECT_EQ(lines[833].substr(0, 5), "09:05");
  EXPECT_EQ(lines[834], "12");
}

TEST_F(SnapshotTest, WithGpsTheFileEndsWithTheReceiversStamp) {
  gps.statusCode = 7;
  gps.month = 7;
  gps.day = 4;
  gps.year = 2004;
  gps.hour = 9;
  gps.minute = 5;
  gps.second = 3;
  gps.latitude = 40.5;
  gps.longitude = -74.0;
  gps.present = true;
  Snapshot();
  gps.present = false;

  const auto lines = Lines(ReadText(HostFile("KQ000001.kqs")));
  ASSERT_EQ(lines.size(), 837u);
  EXPECT_EQ(lines[829], "138");
  EXPECT_EQ(lines[830], "-100");
  EXPECT_EQ((std::vector<std::string>(lines.begin() + 831, lines.end())),
            (std::vector<std::string>{"1", "7", "07/04/2004", "09:05:03", "40.5000 N", "74.0000 W"}));
}

// Formats a hand-filled snapshot without any frame or screen, so the line counts depend on nothing
// but the optional GPS stamp.
TEST(SnapshotText, LineCountsAreFixedByTheStamp) {
  record::SpectrumSnapshot snapshot;
  snapshot.traces[0].samples.fill(-30);
  snapshot.localTime = {2026, 12, 31, 23, 59, 58};
  snapshot.markerNumber = -5;
  std::string text = record::SnapshotText(snapshot);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), record::SNAPSHOT_LINES_WITHOUT_GPS);
  // The line ends around and between the values prove that date, time and marker number are whole
  // lines in this order, and that a negative number keeps its sign.
  EXPECT_NE(text.find("\n12/31/2026\n23:59:58\n-5\n"), std::string::npos);
  // The stamp's five lines replace the date, time and marker number, which makes the file two
  // lines longer.
  snapshot.gps = record::SnapshotGpsStamp{6, "a", "b", "c", "d"};
  text = record::SnapshotText(snapshot);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), record::SNAPSHOT_LINES_WITH_GPS);
  EXPECT_EQ(record::SnapshotDeviceName(1), "\\KQ000001.kqs");
  EXPECT_EQ(record::SnapshotDeviceName(123456789), "\\KQ123456789.kqs");
}

}  // namespace
}  // namespace spectrum_test
