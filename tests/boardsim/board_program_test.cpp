// kq3-boardsim as the analyzer meets it: a child process on a real pseudo-terminal, answering
// host commands, logging them, and ending cleanly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "analyzer_decoding.h"
#include "board_process.h"

namespace {

using namespace boardsim_test;

// Runs the real board program and checks its replies, log, exit codes and cleanup from outside.
// Most tests take the device path from Start, open it with OpenLine, exchange frames with Send and
// ReadUntil, and end with Stop, which gives the exit code; that order matters, since Send and
// ReadUntil need the open line. ReadUntil decodes everything received since the last Forget, so
// earlier frames show up again in later results. The bad-input tests never open the line and read
// stderr instead, and the orphan test forks by hand because it needs a process between itself and
// the board.
TEST(BoardProgram, AnswersTheHandshakeAndLogsEveryHostMessage) {
  const std::string dir = TempFolder("handshake");
  BoardProcess board;
  const std::string device = board.Start({"--unpaced", "--host-log", dir + "/host.jsonl"});
  // rfind with position 0 matches only at the start, so this is a prefix test.
  ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
  ASSERT_TRUE(board.OpenLine(device));

  board.Send(HostFrame(1, {}));
  auto frames = board.ReadUntil(1, 5.0);
  const auto* firmware = Find(frames, 1);
  ASSERT_TRUE(firmware);
  EXPECT_TRUE(firmware->checksumOk);
  // The version travels with its terminating NUL, so the payload is five bytes for a
  // four-character text.
  EXPECT_EQ(std::string(firmware->payload.begin(), firmware->payload.end()), std::string("3.61") + '\0');

  board.Send(HostFrame(2, {}));
  // Find returns a pointer into frames, so firmware must not be used once this assignment replaces
  // the vector.
  frames = board.ReadUntil(2, 5.0);
  const auto* serial = Find(frames, 2);
  ASSERT_TRUE(serial);
  EXPECT_EQ(std::string(serial->payload.begin(), serial->payload.end()), std::string("VB0042") + '\0');

  board.Send(HostFrame(8, {1}));
  // Two zero bytes outside a frame are logged as one keepalive entry, while the stray 41 42 after
  // them becomes one garbage entry.
  board.Send({0x00, 0x00});
  board.Send({0x41, 0x42});
  // HostFrame sends the data byte 11 as 11 14; the log must show it unescaped as "11", under type
  // 77 (0x4D).
  board.Send(HostFrame(0x4D, {0x11}));
  // With type -1 no frame ends the wait early, so the board gets the full half second to take in
  // what was sent.
  board.ReadUntil(-1, 0.5);
  // The board is stopped before its log is read, so no line is still being written.
  EXPECT_EQ(board.Stop(), 0);

  std::ifstream log(dir + "/host.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string text; std::getline(log, text);) lines.push_back(nlohmann::json::parse(text));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0]["type"], 1);
  EXPECT_EQ(lines[1]["type"], 2);
  EXPECT_EQ(lines[2]["type"], 8);
  EXPECT_EQ(lines[2]["data"], "01");
  EXPECT_EQ(lines[3]["type"], "keepalive");
  EXPECT_EQ(lines[4]["type"], "garbage");
  EXPECT_EQ(lines[4]["data"], "4142");
  EXPECT_EQ(lines[5]["type"], 77);
  EXPECT_EQ(lines[5]["data"], "11");
  EXPECT_EQ(lines[5]["known"], false);
  for (const auto& l : lines) EXPECT_TRUE(l["time"].is_number());
}

TEST(BoardProgram, FollowsTheModesTheHostSets) {
  BoardProcess board;
  const std::string device = board.Start({"--unpaced"});
  ASSERT_TRUE(board.OpenLine(device));

  board.Send(HostFrame(3, {6}));
  auto frames = board.ReadUntil(14, 3.0);
  const auto* band = Find(frames, 14);
  ASSERT_TRUE(band);
  EXPECT_TRUE(band->checksumOk);
  EXPECT_EQ(band->payload.size(), 546u);

  // Drops the band sweeps already received; otherwise they would be decoded again below and fail
  // the check that none arrive.
  board.Forget();
  board.Send(HostFrame(3, {1}));
  board.Send(HostFrame(4, {11}));
  frames = board.ReadUntil(-1, 1.5);
  bool reported11 = false;
  int captures = 0;
  for (const auto& f : frames) {
    if (f.type == 4 && f.payload == Bytes{11}) reported11 = true;
    // Frames are visited in arrival order, so captures count only once the report for channel 11
    // has been seen.
    if (reported11 && (f.type == 6 || f.type == 9) && f.checksumOk) ++captures;
    EXPECT_NE(f.type, 14) << "band sweeps stop with the mode";
  }
  EXPECT_TRUE(reported11);
  EXPECT_GT(captures, 5);
  // The child starts with SIGINT blocked, so an exit code of 0 shows the board still reacts to it;
  // death by the signal itself would come back as 130.
  EXPECT_EQ(board.Stop(SIGINT), 0);
}

// A soak drives the analyzer with a board whose clock runs fast: everything the board sends on a
// schedule comes as many times as often, on a line as many times as fast. In one-channel mode it
// asks for commands twice a board second: at 50 times the speed, a hundred times a wall second.
TEST(BoardProgram, AFasterClockSendsItsScheduledMessagesAsManyTimesAsOften) {
  BoardProcess board;
  const std::string device = board.Start({"--speed", "50"});
  ASSERT_TRUE(board.OpenLine(device));
  board.Send(HostFrame(3, {1}));
  const auto frames = board.ReadUntil(-1, 1.0);
  // About 100 are expected: 2 per board second, times 50, over one wall second.
  const auto requests = std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.type == 3; });
  // Far above the 2 of a board at real time, with room for a loaded machine.
  EXPECT_GT(requests, 25);
  int captures = 0;
  for (const auto& f : frames) captures += (f.type == 6 || f.type == 9) ? 1 : 0;
  EXPECT_GT(captures, 100) << "the captures' share of the line grows with it";
  EXPECT_EQ(board.Stop(), 0);
}

TEST(BoardProgram, LinkPointsAtTheDeviceAndGoesWithTheBoard) {
  const std::string dir = TempFolder("link");
  const std::string link = dir + "/board";
  BoardProcess board;
  const std::string device = board.Start({"--unpaced", "--link", link});
  ASSERT_FALSE(device.empty());
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), device);
  EXPECT_EQ(board.Stop(), 0);
  // is_symlink looks at the link itself, so a link left dangling after the device has gone would
  // still be caught.
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST(BoardProgram, LinkPathThatIsARealFileIsLeftAlone) {
  const std::string dir = TempFolder("linkfile");
  const std::string path = dir + "/precious";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // board starts.
  std::ofstream(path) << "keep me";
  BoardProcess board;
  board.Start({"--link", path});
  // No signal is sent: the board must give up by itself.
  EXPECT_EQ(board.Wait(5.0), 2);
  EXPECT_NE(board.ErrorText().find("is not a symbolic link"), std::string::npos);
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me");
}

TEST(BoardProgram, BadInputGivesOneLineAndExitCode2) {
  const std::string dir = TempFolder("bad");
  std::ofstream(dir + "/scene.json") << R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "ssid": "x", "channel": 99}]})";
  // error is compared as a prefix; entries that end in a newline pin the whole line, while the
  // capture one leaves the rest of its reason open.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--scenario", dir + "/scene.json"},
       "kq3-boardsim: " + dir + "/scene.json: accessPoints[0]: \"channel\": must be a whole number from 1 to 14\n"},
      {{"--pcap", dir + "/none.pcap"}, "kq3-boardsim: " + dir + "/none.pcap: cannot be read as a capture"},
      {{"--seed", "many"}, "kq3-boardsim: --seed needs a whole number, not 'many' (try --help)\n"},
      {{"--speed", "0.5"}, "kq3-boardsim: --speed needs a number from 1 to 1000, not '0.5' (try --help)\n"},
      {{"--speed", "1e9"}, "kq3-boardsim: --speed needs a number from 1 to 1000, not '1e9' (try --help)\n"},
      {{"--speed", "fast"}, "kq3-boardsim: --speed needs a number from 1 to 1000, not 'fast' (try --help)\n"},
      {{"--bogus"}, "kq3-boardsim: unknown option '--bogus' (try --help)\n"},
  };
  for (const auto& c : cases) {
    BoardProcess board;
    // Stdout closes without a line, so no device was announced before the input was refused.
    EXPECT_EQ(board.Start(c.args), "");
    EXPECT_EQ(board.Wait(5.0), 2);
    const std::string text = board.ErrorText();
    EXPECT_EQ(text.substr(0, c.error.size()), c.error);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
}

TEST(BoardProgram, EndsWhenItsParentDies) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t parent = fork();
  if (parent == 0) {
    // A go-between that starts the board and then waits; killing it orphans the board.
    dup2(out[1], 1);
    close(out[0]);
    // The mask passes through both the fork and the exec, so this board also starts with the stop
    // signals blocked.
    BlockStopSignals();
    const pid_t board = fork();
    if (board == 0) {
      execl(KQ3_BOARDSIM_PROGRAM, KQ3_BOARDSIM_PROGRAM, "--unpaced", static_cast<char*>(nullptr));
      _exit(127);
    }
    pause();
    _exit(0);
  }
  // The test's own write end must go, or the read end would never report end of file.
  close(out[1]);
  char c;
  std::string first;
  while (read(out[0], &c, 1) == 1 && c != '\n') first += c;
  // A first line proves the board is up, so the kill below really orphans a running board.
  ASSERT_FALSE(first.empty());
  kill(parent, SIGKILL);
  // Only the go-between can be waited for here; the board is not this process's child, so its end
  // has to be seen through the pipe.
  waitpid(parent, nullptr, 0);
  // The board held the pipe's other end; it closes when the board has gone.
  pollfd p{out[0], POLLIN, 0};
  bool ended = false;
  for (double end = Now() + 5.0; Now() < end && !ended;) {
    // A read of 0 bytes is end of file; leftover output gives 1 and the loop goes on until the
    // deadline.
    if (poll(&p, 1, 100) > 0) ended = read(out[0], &c, 1) == 0;
  }
  close(out[0]);
  EXPECT_TRUE(ended);
}

TEST(BoardProgram, ReplaysACaptureOverTheLine) {
  BoardProcess board;
  const std::string device =
      board.Start({"--unpaced", "--fast", "--pcap", std::string(KQ3_TESTDATA_DIR) + "/pcap/aircrack-ng_zn2i.pcap"});
  ASSERT_TRUE(board.OpenLine(device));
  board.Send(HostFrame(1, {}));
  const auto frames = board.ReadUntil(-1, 2.0);
  int captures = 0;
  for (const auto& f : frames) captures += f.type == 6 && f.checksumOk;
  // An exact count, so a lost, damaged or repeated frame fails the test.
  EXPECT_EQ(captures, 12);
  EXPECT_EQ(board.Stop(), 0);
}

}  // namespace
