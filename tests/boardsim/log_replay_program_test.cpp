// kq3-boardsim --replay as the analyzer meets it: a recorded session played back over a real
// pseudo-terminal, at its recorded pace or fast, a damaged log up to its damage.
#include <gtest/gtest.h>

#include "board_process.h"
#include "test_log.h"

namespace {

using namespace boardsim_test;

constexpr int CAPTURE = 6;
constexpr int SPAN_SECONDS = 3;

// Captures over SPAN_SECONDS recorded seconds, four a second, each body its own number.
std::string WriteSession(const std::string& dir, int captures = 4 * SPAN_SECONDS) {
  const std::string path = dir + "/LOG.KQ3";
  TestLog log(path);
  for (int i = 0; i < captures; ++i) {
    log.Stamp(LOG_START + i / 4);
    log.Message(CAPTURE, Bytes(100, static_cast<std::uint8_t>(i)));
  }
  return path;
}

int CapturesIn(const std::vector<DecodedFrame>& frames) {
  int n = 0;
  for (const auto& f : frames) n += f.type == CAPTURE && f.checksumOk;
  return n;
}

// Starts the replay, speaks to it as the analyzer does at start-up, and reads until `captures`
// have come; the seconds that took.
double SecondsToReceive(BoardProcess& board, const std::vector<std::string>& args, int captures) {
  const std::string device = board.Start(args);
  if (!board.OpenLine(device)) return -1;
  board.Send(HostFrame(1, {}));
  const double start = Now();
  std::vector<DecodedFrame> frames;
  while (CapturesIn(frames) < captures && Now() - start < 20.0) frames = board.ReadUntil(-1, 0.05);
  return CapturesIn(frames) == captures ? Now() - start : -1;
}

TEST(LogReplayProgram, KeepsTheRecordedPaceUnlessFast) {
  const std::string path = WriteSession(TempFolder("replay_pace"));
  const int captures = 4 * SPAN_SECONDS;
  BoardProcess paced;
  const double pacedSeconds = SecondsToReceive(paced, {"--replay", path}, captures);
  BoardProcess fast;
  const double fastSeconds = SecondsToReceive(fast, {"--replay", path, "--fast", "--unpaced"}, captures);
  ASSERT_GT(pacedSeconds, 0) << "every capture arrives";
  ASSERT_GT(fastSeconds, 0) << "every capture arrives";
  // The last capture was recorded 2.75 s after the first. Only lower bounds hold on a busy machine.
  EXPECT_GT(pacedSeconds, SPAN_SECONDS - 1.5);
  EXPECT_LT(fastSeconds, pacedSeconds / 2);
  EXPECT_EQ(paced.Stop(), 0);
  EXPECT_EQ(fast.Stop(), 0);
  EXPECT_NE(paced.ErrorText().find(path + ": replayed to its end, 12 board messages"), std::string::npos);
}

TEST(LogReplayProgram, ADamagedLogIsReplayedUpToTheDamageAndSaysWhere) {
  const std::string path = WriteSession(TempFolder("replay_damaged"));
  Bytes bytes = FileBytes(path);
  constexpr std::size_t RECORD_PAIR = 10 + 104;  // a time stamp and a capture with its checksum
  bytes[6 + 5 * RECORD_PAIR + 10 + 50] ^= 0xFF;  // inside the sixth capture's body
  WriteFileBytes(path, bytes);
  BoardProcess board;
  ASSERT_GT(SecondsToReceive(board, {"--replay", path, "--fast", "--unpaced"}, 5), 0);
  EXPECT_EQ(board.Stop(), 0);
  const std::string expected = "kq3-boardsim: " + path + ": damaged at byte " + std::to_string(6 + 5 * RECORD_PAIR + 10) +
                               " (capture record whose checksum does not match); replayed the 5 board messages before it\n";
  EXPECT_EQ(board.ErrorText(), expected);
}

TEST(LogReplayProgram, CheckSaysWhatTheLogHolds) {
  const std::string path = WriteSession(TempFolder("replay_check"));
  BoardProcess board;
  EXPECT_EQ(board.Start({"--check", "--replay", path}), path + ": 12 board messages over 2.75 s to replay");
  EXPECT_EQ(board.Wait(5.0), 0);
}

TEST(LogReplayProgram, UnusableInputGivesOneLineAndExitCode2) {
  const std::string dir = TempFolder("replay_bad");
  WriteFileBytes(dir + "/text.KQ3", {'n', 'o', 't', ' ', 'a', ' ', 'l', 'o', 'g'});
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--replay", dir + "/none.KQ3"}, "kq3-boardsim: " + dir + "/none.KQ3: No such file or directory\n"},
      {{"--replay", dir + "/text.KQ3"}, "kq3-boardsim: " + dir + "/text.KQ3: not a capture log"},
      {{"--replay"}, "kq3-boardsim: --replay needs a capture log (try --help)\n"},
      {{"--replay", dir + "/text.KQ3", "--pcap", "x.pcap"},
       "kq3-boardsim: --replay plays back a whole recorded session: it goes with neither --pcap nor --scenario (try --help)\n"},
      {{"--fast"}, "kq3-boardsim: --fast and --loop go with --pcap or --replay (try --help)\n"},
  };
  for (const auto& c : cases) {
    BoardProcess board;
    EXPECT_EQ(board.Start(c.args), "");
    EXPECT_EQ(board.Wait(5.0), 2);
    const std::string text = board.ErrorText();
    EXPECT_EQ(text.substr(0, c.error.size()), c.error);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
}

}  // namespace
