// The analyzer while things fail under it, as a user in the field meets them: the board unplugged
// mid-run, a board that sends noise, a capture log that cannot be written or whose disk is full,
// and a companion that hangs up on every connection. Through all of it the program keeps
// answering its automation socket and repainting its screens, keeps what it could keep, and
// quits cleanly.
#include "e2e_faults/virtual_board.h"
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/pseudo_terminal.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sstream>
#include <utility>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kq3test::WaitForState;

using kq3test::AnalyzerProcess;
using kq3test::ProgramPath;
using kq3test::PseudoTerminal;
using kq3test::RunAs;
using kq3test::TempFolder;
using nlohmann::json;

using kq3test::AP_LIST_PICTURE_TAP;
using kq3test::COMMAND_MAIN_MENU;
using kq3test::COMMAND_SNAPSHOT;
using kq3test::CONTROL_ENABLE_LOG;
using kq3test::CONTROL_ENABLE_TESSEL;
using kq3test::SPECTRUM_PICTURE_TAP;
using kq3test::SPLASH_TAP;
constexpr std::uint8_t kBandSweepType = 14;
constexpr int kScreenApList = 50;  // the station list
constexpr int kScreenOptions = 130;
constexpr int kStateTimeoutMs = 30000;
// Noise between frames is read a byte per transmit opportunity, so a little goes a long way.
constexpr std::size_t kGarbageBytes = 64 * 1024;   // far more than the driver queue holds
constexpr std::size_t kGarbageChunk = 512;
constexpr std::uint8_t kLogHeader[] = {0xD0, 0x03, 0x00, 0x4B, 0x51, 0x33};
constexpr std::uint8_t kTimeStampRecord = 0xA0;
constexpr std::size_t kFlushThreshold = 4096;
constexpr std::size_t kCaptureBufferSize = 16384;

class Faults : public ::testing::Test {
 protected:
  std::filesystem::path Root() const { return folder_.Path() / "root"; }

  static void ExpectReady(AnalyzerProcess& analyzer) {
    ASSERT_TRUE(analyzer.Started());
    ASSERT_TRUE(analyzer.Idle(10000));
    ASSERT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"], json::array()) << "a box is open at start-up";
  }

  // Past the start-up picture to the access point list, which sets the board scanning.
  static void OpenApList(AnalyzerProcess& analyzer) {
    analyzer.Do({{"cmd", "tap"}, {"x", SPLASH_TAP.x}, {"y", SPLASH_TAP.y}});
    analyzer.Do({{"cmd", "tap"}, {"x", AP_LIST_PICTURE_TAP.x}, {"y", AP_LIST_PICTURE_TAP.y}});
    EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["screen"], kScreenApList);
  }

  // Past the start-up picture to the options screen, where the switches are.
  static void OpenOptions(AnalyzerProcess& analyzer) {
    analyzer.Do({{"cmd", "tap"}, {"x", SPLASH_TAP.x}, {"y", SPLASH_TAP.y}});
    analyzer.Do({{"cmd", "key"}, {"key", "RIGHT"}});
    EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["screen"], kScreenOptions);
  }

  // The user goes on working: back to the menu, into the list again, a fresh picture of it.
  void ExpectStillServing(AnalyzerProcess& analyzer) {
    analyzer.Do({{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
    analyzer.Do({{"cmd", "tap"}, {"x", AP_LIST_PICTURE_TAP.x}, {"y", AP_LIST_PICTURE_TAP.y}});
    EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["screen"], kScreenApList);
    const auto shot = folder_.Path() / "shot.png";
    const json answer = analyzer.Ask({{"cmd", "screenshot"}, {"path", shot.string()}});
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_TRUE(std::filesystem::exists(shot));
  }

  static std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  TempFolder folder_;
};

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TEST_F(Faults, BoardUnpluggedMidRunKeepsTheTableAndTheScreens) {
  faults::VirtualBoard board(folder_.Path());
  ASSERT_FALSE(board.Device().empty()) << "the virtual board did not start";
  AnalyzerProcess analyzer(Root(), {"--port", board.Device()});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  OpenApList(analyzer);
  std::size_t heard = 0;
  ASSERT_TRUE(WaitForState(analyzer, [&](const json& s) { return (heard = s["apTable"].size()) > 0; }));

  board.Vanish();
  ExpectStillServing(analyzer);
  // A pseudo-terminal named by its number is never opened again, and the line says so.
  ASSERT_TRUE(WaitForState(analyzer, [](const json& s) { return s["receiver"]["boardConnected"] == false; }));
  EXPECT_EQ(CountOf(analyzer.Stderr(), "kq3: the board on " + board.Device() +
                                           " is gone (its port failed or hung up); a pseudo-terminal's number"),
            1u)
      << analyzer.Stderr();
  const json state = analyzer.Ask({{"cmd", "state"}});
  EXPECT_GE(state["apTable"].size(), heard) << "access points heard before the board went were lost";
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

// The program's child processes, each with its state letter ('Z' for one that ended and was not
// reaped), found by their parent in /proc.
std::vector<std::pair<pid_t, char>> ChildrenOf(pid_t parent) {
  std::vector<std::pair<pid_t, char>> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    std::getline(std::ifstream(entry.path() / "stat"), stat);
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;
    std::istringstream fields(stat.substr(nameEnd + 2));
    char state = 0;
    pid_t ppid = 0;
    if (fields >> state >> ppid && ppid == parent) children.emplace_back(std::stoi(name), state);
  }
  return children;
}

// The virtual board of --demo killed under the program: it is reaped at once, not left a zombie
// until the program ends, and the program goes on and quits cleanly.
TEST_F(Faults, AKilledVirtualBoardIsReapedAtOnce) {
  AnalyzerProcess analyzer(Root(), {"--demo"});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  const auto children = ChildrenOf(analyzer.Pid());
  ASSERT_EQ(children.size(), 1u) << "the virtual board is the program's one child";
  const pid_t board = children[0].first;
  EXPECT_EQ(getpgid(board), board) << "the board is not in a process group of its own";
  ASSERT_EQ(kill(board, SIGKILL), 0);
  std::vector<std::pair<pid_t, char>> left;
  EXPECT_TRUE(kq3test::Eventually([&] { return (left = ChildrenOf(analyzer.Pid())).empty(); }, std::chrono::seconds(10)))
      << "the killed board is still the program's child, in state " << (left.empty() ? '?' : left.front().second);
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["ok"], true);
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

// A scene of one access point, on a board with identity texts of its own.
std::string WriteScene(const std::filesystem::path& folder, const std::string& serial, const std::string& firmware,
                       const std::string& mac, const std::string& ssid) {
  const json scene = {{"name", serial},
                      {"board", {{"firmware", firmware}, {"serial", serial}}},
                      {"accessPoints", {{{"mac", mac}, {"ssid", ssid}, {"channel", 6}, {"levelDbm", -45}}}}};
  const auto path = folder / (serial + ".json");
  std::ofstream(path) << scene.dump();
  return path.string();
}

bool HasAp(const json& state, const std::string& ssid) {
  for (const json& ap : state["apTable"])
    if (ap["ssid"] == ssid) return true;
  return false;
}

// The framed host messages a virtual board logged, in order, as type and data; keep-alives and
// garbage, whose "type" is a word, are left out.
std::vector<std::pair<int, std::string>> HostMessages(const std::filesystem::path& log) {
  std::vector<std::pair<int, std::string>> messages;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const json message = json::parse(line, nullptr, false);
    if (message.is_object() && message.contains("type") && message["type"].is_number_integer())
      messages.emplace_back(message["type"].get<int>(), message.value("data", ""));
  }
  return messages;
}

// The board is pulled and plugged in again, as a USB serial adapter keeps its device name: the
// analyzer's port is a link the test owns (as kq3-boardsim --link makes one), pointed at one
// virtual board and then at another that knows nothing of the run.
TEST_F(Faults, BoardPluggedBackOnTheSamePortIsAskedAgainAndHeard) {
  const auto port = folder_.Path() / "board";
  const auto firstHost = folder_.Path() / "first-host.jsonl";
  const auto secondHost = folder_.Path() / "second-host.jsonl";
  auto first = std::make_unique<faults::VirtualBoard>(
      folder_.Path(), std::vector<std::string>{"--scenario", WriteScene(folder_.Path(), "FIRST1", "1.11", "02:1a:2b:00:06:01", "BEFORE"),
                                               "--link", port.string(), "--host-log", firstHost.string()});
  ASSERT_FALSE(first->Device().empty()) << "the virtual board did not start";
  AnalyzerProcess analyzer(Root(), {"--port", port.string()});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForState(analyzer, [](const json& s) {
    return s["receiver"]["serialNumber"] == "FIRST1" && s["receiver"]["boardConnected"] == true;
  }));
  OpenOptions(analyzer);
  analyzer.Do({{"cmd", "control"}, {"id", CONTROL_ENABLE_LOG}});
  analyzer.Do({{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  analyzer.Do({{"cmd", "tap"}, {"x", AP_LIST_PICTURE_TAP.x}, {"y", AP_LIST_PICTURE_TAP.y}});
  ASSERT_TRUE(WaitForState(analyzer, [](const json& s) { return HasAp(s, "BEFORE"); }));

  // Pulled. The link goes first: it must not name the freed pseudo-terminal, whose number the next
  // program to ask for one gets.
  std::filesystem::remove(port);
  first->Vanish();
  ASSERT_TRUE(WaitForState(analyzer, [](const json& s) { return s["receiver"]["boardConnected"] == false; }));
  const std::string gone = "kq3: the board on " + port.string() +
                           " is gone (its port failed or hung up); trying to open it again every second";
  EXPECT_EQ(CountOf(analyzer.Stderr(), gone), 1u) << analyzer.Stderr();
  ExpectStillServing(analyzer);
  const json away = analyzer.Ask({{"cmd", "state"}});
  EXPECT_TRUE(HasAp(away, "BEFORE")) << "what was heard before the board went is still shown";
  EXPECT_EQ(away["link"]["portOpen"], false);
  EXPECT_GT(away["link"]["portWriteFailures"], 0) << "the modes set while the board was away were lost without a trace";
  EXPECT_EQ(CountOf(analyzer.Stderr(), gone), 1u) << "one line, not one per try";

  // Plugged in again: another board on the same path.
  faults::VirtualBoard second(
      folder_.Path(), {"--scenario", WriteScene(folder_.Path(), "SECOND", "2.22", "02:1a:2b:00:0b:01", "AFTER"),
                       "--link", port.string(), "--host-log", secondHost.string()});
  ASSERT_FALSE(second.Device().empty()) << "the second virtual board did not start";
  ASSERT_TRUE(WaitForState(analyzer, [](const json& s) {
    return s["receiver"]["boardConnected"] == true && s["receiver"]["serialNumber"] == "SECOND" &&
           s["receiver"]["firmwareVersion"] == "2.22";
  })) << analyzer.Stderr();
  EXPECT_EQ(CountOf(analyzer.Stderr(), "kq3: the board on " + port.string() + " is back"), 1u) << analyzer.Stderr();
  // The station list is on show: the board is set scanning again and its access point arrives.
  ASSERT_TRUE(WaitForState(analyzer, [](const json& s) { return HasAp(s, "AFTER"); }));
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["screen"], kScreenApList);
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();

  // The second board was asked who it is, as at start-up, and set to the station list's mode.
  const std::vector<std::pair<int, std::string>> asked = HostMessages(secondHost);
  const std::vector<std::pair<int, std::string>> handshake = {{1, ""}, {3, "04"}, {2, ""}, {8, "01"}};
  ASSERT_GE(asked.size(), handshake.size());
  EXPECT_EQ(std::vector(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(handshake.size())), handshake);

  // The log kept what the first board said, and goes on with the second.
  const auto log = Root() / "LOG.KQ3";
  const kq3test::RunResult dump = kq3test::RunProgram(ProgramPath("kq3log"), {"dump", "--json", log.string()});
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.err, "") << "the log reads to its end without damage";
  std::size_t before = 0, after = 0;
  std::istringstream lines(dump.out);
  for (std::string line; std::getline(lines, line);) {
    const std::string ssid = json::parse(line).value("ssid", "");
    before += ssid == "BEFORE";
    after += ssid == "AFTER";
  }
  EXPECT_GT(before, 0u) << "what was heard before the board went is gone from the log";
  EXPECT_GT(after, 0u);
}

TEST_F(Faults, BoardStreamingNoiseLeavesTheProgramResponsive) {
  PseudoTerminal board;
  ASSERT_TRUE(board.IsOpen());
  AnalyzerProcess analyzer(Root(), {"--port", board.DevicePath()});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  OpenApList(analyzer);

  // A fixed generator, so a failure replays; it hits frame starts, escapes and lengths alike. The
  // noise goes out from a thread of its own while the user goes on working, as it would arrive.
  std::thread noise([&board] {
    std::uint32_t seed = 0x2545F491u;
    std::vector<std::uint8_t> chunk(kGarbageChunk);
    for (std::size_t sent = 0; sent < kGarbageBytes; sent += chunk.size()) {
      for (auto& byte : chunk) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
      }
      board.Write(chunk);
    }
  });
  for (const char* key : {"DOWN", "UP", "DOWN"}) analyzer.Do({{"cmd", "key"}, {"key", key}});
  noise.join();
  ExpectStillServing(analyzer);
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

// A regular file's size; 0 for one that is missing or no regular file.
std::uintmax_t SizeOf(const std::filesystem::path& file) {
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(file, ignored);
  return ignored ? 0 : size;
}

// A tmpfs of its own on a folder, so that a test can fill the medium under the program and free it
// again. Unmounted (lazily, should anything still hold it) when the test ends.
class SmallMedium {
 public:
  SmallMedium(const std::filesystem::path& folder, std::size_t bytes) : folder_(folder) {
    std::filesystem::create_directories(folder);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallMedium() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallMedium(const SmallMedium&) = delete;
  SmallMedium& operator=(const SmallMedium&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  std::uintmax_t Free() const {
    struct statvfs status {};
    return statvfs(folder_.c_str(), &status) == 0 ? std::uintmax_t{status.f_bavail} * status.f_frsize : 0;
  }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string error_;
};

// The log switched on and the board sending: the test waits until well over a flush's worth has
// been received, which it sees as the table filling and the time passing on the program's clock.
class LoggingFaults : public Faults {
 protected:
  void StartLogging(AnalyzerProcess& analyzer) {
    OpenOptions(analyzer);
    analyzer.Do({{"cmd", "control"}, {"id", CONTROL_ENABLE_LOG}});
    EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["receiver"]["logEnabled"], 1);
    analyzer.Do({{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
    analyzer.Do({{"cmd", "tap"}, {"x", AP_LIST_PICTURE_TAP.x}, {"y", AP_LIST_PICTURE_TAP.y}});
    ASSERT_TRUE(WaitForState(analyzer, [](const json& s) { return !s["apTable"].empty(); }));
  }
};

TEST_F(LoggingFaults, FullDiskIsNotReportedAndTheProgramGoesOn) {
  // A medium of the test's own that it can fill; a link to /dev/full would not do, as the log is
  // never written through a link nor into a device.
  ASSERT_EQ(geteuid(), 0u) << "run as root: this test mounts a small tmpfs as the root folder to fill it";
  const auto mountPoint = folder_.Path() / "medium";
  SmallMedium medium(mountPoint, 256 * 1024);
  ASSERT_TRUE(medium.Mounted()) << "cannot mount a tmpfs on " << mountPoint << ": " << medium.Error();
  const auto root = mountPoint / "root";
  AnalyzerProcess analyzer(root, {"--demo"});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  // The root was made at start-up; then the medium fills up, and every flush fails for want of space.
  {
    std::ofstream filler(mountPoint / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && medium.Free() > 0) {
      filler.flush();
    }
  }
  ASSERT_EQ(medium.Free(), 0u);
  StartLogging(analyzer);
  // Several buffers' worth at the line rate, each flush failing on the full disk.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ExpectStillServing(analyzer);
  EXPECT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"], json::array()) << "a failed log write is not the user's to answer";
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

TEST_F(LoggingFaults, UnwritableLogKeepsItsRecordsUntilTheFileCanBeMade) {
  AnalyzerProcess analyzer(Root(), {"--demo"});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  // A folder where the file should be: it cannot be opened as a file, not even by root.
  std::filesystem::create_directory(Root() / "LOG.KQ3");
  StartLogging(analyzer);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"], json::array());
  ExpectStillServing(analyzer);

  // The medium comes back: the next flush makes the file and writes what waited, from the start.
  std::filesystem::remove(Root() / "LOG.KQ3");
  const auto log = Root() / "LOG.KQ3";
  ASSERT_TRUE(WaitForState(analyzer, [&](const json&) { return SizeOf(log) > kFlushThreshold; }));
  const auto bytes = ReadBytes(log);
  ASSERT_GT(bytes.size(), sizeof kLogHeader + 3);
  EXPECT_TRUE(std::equal(std::begin(kLogHeader), std::end(kLogHeader), bytes.begin()));
  // The first record is the time stamp that opened the waiting buffer: nothing before it was cut.
  EXPECT_EQ(bytes[sizeof kLogHeader], kTimeStampRecord);
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

// The medium turns read-only under the running program (a card's write-protect switch, a
// remount): the log cannot be appended and a snapshot cannot be made. Neither is the user's to
// answer; the log keeps what it received meanwhile and writes it once the medium takes writes
// again. The band spectrum is visited only while the root is read-only, so its sweeps in the log
// afterwards are records that waited.
TEST_F(LoggingFaults, ReadOnlyRootKeepsTheLogWaitingAndMakesNoSnapshot) {
  if (!kq3test::UnprivilegedUserCanRun({ProgramPath("kq3"), ProgramPath("kq3-boardsim")}))
    GTEST_SKIP() << "the build cannot be run by an unprivileged user, and root may write anywhere";
  kq3test::HandToUnprivilegedUser(folder_.Path());
  AnalyzerProcess analyzer(Root(), {"--demo"}, RunAs::Unprivileged);
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  StartLogging(analyzer);
  const auto log = Root() / "LOG.KQ3";
  ASSERT_TRUE(WaitForState(analyzer, [&](const json&) { return SizeOf(log) > kFlushThreshold; }));

  namespace fs = std::filesystem;
  fs::permissions(Root(), fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(log, fs::perms::owner_read);
  // A flush that opened the file just before is let finish.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::uintmax_t lockedSize = SizeOf(log);

  analyzer.Do({{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  analyzer.Do({{"cmd", "tap"}, {"x", SPECTRUM_PICTURE_TAP.x}, {"y", SPECTRUM_PICTURE_TAP.y}});
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "Spectrum");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  analyzer.Do({{"cmd", "command"}, {"id", COMMAND_SNAPSHOT}});
  EXPECT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"], json::array()) << "neither the log nor the snapshot asks the user";
  EXPECT_FALSE(fs::exists(Root() / "KQ000001.kqs"));
  EXPECT_EQ(SizeOf(log), lockedSize) << "the root did not turn read-only for the program";
  ExpectStillServing(analyzer);

  fs::permissions(Root(), fs::perms::owner_all);
  fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WaitForState(analyzer, [&](const json&) { return SizeOf(log) > lockedSize + kFlushThreshold; }));
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();

  const kq3test::RunResult dump = kq3test::RunProgram(ProgramPath("kq3log"), {"dump", "--json", log.string()});
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.err, "") << "the log reads to its end without damage";
  std::size_t sweeps = 0;
  std::istringstream lines(dump.out);
  for (std::string line; std::getline(lines, line);)
    if (json::parse(line).value("type", 0) == kBandSweepType) ++sweeps;
  EXPECT_GT(sweeps, 2u) << "the sweeps received while the root was read-only were kept";
}

// The card fills up while the log is written, stays full while more than a buffer's worth arrives,
// and is given room again. Whatever was lost while it was full, the file holds whole records only,
// so a reader gets through it to its end, past the point where the medium ran out.
TEST_F(LoggingFaults, LogOnAMediumThatFillsAndIsFreedReadsToItsEnd) {
  constexpr std::size_t kMediumSize = 256 * 1024;
  constexpr std::size_t kRoomForTheLog = 2 * kFlushThreshold;
  // The office floor makes some 600 bytes of log per frame it reports.
  constexpr std::uint64_t kFramesPastTheBuffer = 50;
  // The medium is a tmpfs the test mounts; without root the full disk cannot be made, and the
  // fault would go untested, so that is a failure, not a skip.
  ASSERT_EQ(geteuid(), 0u) << "run as root: this test mounts a small tmpfs as the root folder to fill it";
  // The root is made inside the medium at start-up, with the files the program brings along.
  const auto mountPoint = folder_.Path() / "medium";
  SmallMedium medium(mountPoint, kMediumSize);
  ASSERT_TRUE(medium.Mounted()) << "cannot mount a tmpfs on " << mountPoint << ": " << medium.Error();
  const auto root = mountPoint / "root";
  // A busy board, so that records arrive while a flush is under way, as they do in the field. Under
  // the thread sanitizer the analyzer is many times slower and would never come to rest behind
  // such a board; there the board keeps to the line's rate, and the run looks for races instead.
#if defined(__SANITIZE_THREAD__)
  const std::vector<std::string> busyBoard = {};
#else
  const std::vector<std::string> busyBoard = {"--unpaced", "--speed", "100"};
#endif
  faults::VirtualBoard board(folder_.Path(), busyBoard);
  ASSERT_FALSE(board.Device().empty()) << "the virtual board did not start";
  AnalyzerProcess analyzer(root, {"--port", board.Device()});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;

  const auto filler = mountPoint / "filler";
  {
    std::ofstream out(filler, std::ios::binary);
    const std::vector<char> zeros(medium.Free() - kRoomForTheLog, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    ASSERT_TRUE(out.flush()) << "the filler did not fit";
  }
  StartLogging(analyzer);
  const auto log = root / "LOG.KQ3";
  ASSERT_TRUE(WaitForState(analyzer, [&](const json&) { return medium.Free() == 0; })) << "the medium never filled";
  // Full for longer than the buffer lasts: records that cannot wait any more are lost.
  const std::uintmax_t sizeWhenFull = SizeOf(log);
  const std::uint64_t framesWhenFull = analyzer.Ask({{"cmd", "state"}})["receiver"]["totalFrames"];
  ASSERT_TRUE(WaitForState(analyzer, [&](const json& s) {
    return s["receiver"]["totalFrames"].get<std::uint64_t>() > framesWhenFull + kFramesPastTheBuffer;
  }));
  EXPECT_LE(SizeOf(log), sizeWhenFull + kFlushThreshold) << "the medium was not full";

  std::filesystem::remove(filler);
  // Past the records that waited, then some: these were buffered after the medium had room again.
  const std::uintmax_t goneOn = sizeWhenFull + kCaptureBufferSize + kFlushThreshold;
  ASSERT_TRUE(WaitForState(analyzer, [&](const json&) { return SizeOf(log) > goneOn; }))
      << "the log did not go on once there was room";
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();

  const kq3test::RunResult dump = kq3test::RunProgram(ProgramPath("kq3log"), {"dump", "--json", log.string()});
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.err, "") << "the log reads to its end without damage";
  // The last record read ends where the file does.
  std::istringstream lines(dump.out);
  json last;
  for (std::string line; std::getline(lines, line);) last = json::parse(line);
  ASSERT_TRUE(last.is_object()) << "no record was read";
  EXPECT_EQ(last["offset"].get<std::uintmax_t>() + 3 + last["length"].get<std::uintmax_t>(), SizeOf(log));
}

// A companion that takes every connection and hangs up at once, counting them.
class HangingUpCompanion {
 public:
  HangingUpCompanion() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        ++accepted_;
        close(client);
      }
    });
  }
  ~HangingUpCompanion() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  int Port() const { return port_; }
  int Accepted() const { return accepted_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

TEST_F(Faults, CompanionHangingUpOnEveryConnectionIsSearchedForAgain) {
  HangingUpCompanion companion;
  ASSERT_NE(companion.Port(), 0);
  AnalyzerProcess analyzer(Root(), {"--demo", KQ3_FORWARDING_SCENARIO, "--companion",
                                    "127.0.0.1:" + std::to_string(companion.Port())});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  OpenOptions(analyzer);
  analyzer.Do({{"cmd", "control"}, {"id", CONTROL_ENABLE_TESSEL}});
  analyzer.Do({{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  analyzer.Do({{"cmd", "tap"}, {"x", AP_LIST_PICTURE_TAP.x}, {"y", AP_LIST_PICTURE_TAP.y}});

  // The link keeps coming back; the boxes its searches raise are answered as a user would.
  std::vector<std::string> boxes;
  ASSERT_TRUE(WaitForState(analyzer, [&](const json& s) {
    for (const json& box : s["dialogs"]) {
      boxes.push_back(box.value("text", ""));
      analyzer.Ask({{"cmd", "answer"}, {"button", "OK"}});
    }
    return companion.Accepted() >= 3;
  }, std::chrono::seconds(60))) << "connections: " << companion.Accepted();
  for (const std::string& text : boxes) EXPECT_EQ(text, "Device Not Found.");
  ExpectStillServing(analyzer);
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

}  // namespace
