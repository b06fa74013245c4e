// The replay of a capture log: when each recorded message is due, what is left out, where a
// damaged log stops, and the board that plays it back on simulation time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "air/board_mode.h"
#include "boardsim/engine/log_replay_board.h"
#include "boardsim/replay/log_replay.h"
#include "test_log.h"

namespace boardsim {
namespace {

using boardsim_test::LOG_START;
using boardsim_test::TestLog;

// Small capture logs are written with TestLog, opened through LogReplay and read back, so that due
// times, bodies and the closing text can be compared with worked-out values. The later tests put
// such a replay inside a LogReplayBoard, which is driven purely by the times passed to
// OnHostMessage and Advance, with no real waiting. LogFolder gives a test its own directory, and
// ReplayBoardTest adds the list of notices the board's callback fills. Order matters: a log writer
// must go out of scope before its file is opened, and the board sends nothing until the host has
// spoken.
constexpr std::uint8_t CAPTURE = 6;
constexpr std::uint8_t GPS = 7;
// Types 1 and 2 are answers to a host's questions. A replay leaves the recorded ones out, and the
// board answers with the texts it was constructed with.
constexpr std::uint8_t FIRMWARE = 1;
constexpr std::uint8_t SERIAL = 2;

class LogFolder : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time out of each other's
  // files. The directory is cleared first because a run that died before its destructor may have
  // left one behind. Name() needs a running test, which holds while gtest constructs the fixture.
  LogFolder() : dir_(::testing::TempDir() + "/log_replay_" + std::to_string(getpid()) + "_" + Name()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~LogFolder() override { std::filesystem::remove_all(dir_); }
  static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // A log of `count` captures, one each quarter of a second, each body one byte: its number.
  std::string Numbered(int count, const std::string& name = "LOG.KQ3") {
    TestLog log(File(name));
    for (int i = 0; i < count; ++i) {
      // Integer division gives four messages the same stamp: numbers 0 to 3 carry LOG_START, 4 to
      // 7 one second more. Stamps hold whole seconds here, so the quarters come from the replay's
      // spreading, not from the log.
      log.Stamp(LOG_START + i / 4);
      log.Message(CAPTURE, {static_cast<std::uint8_t>(i)});
    }
    // The writer is destroyed on return, so the caller gets the path of a finished log.
    return File(name);
  }

  std::filesystem::path dir_;
};

// Drains the replay until Next() returns nothing. Callers check EndedEarly() and EndText() after
// this, once the end has been reached.
std::vector<TimedMessage> ReadAll(LogReplay& replay) {
  std::vector<TimedMessage> all;
  while (std::optional<TimedMessage> m = replay.Next()) all.push_back(std::move(*m));
  return all;
}

TEST_F(LogFolder, EachSecondsMessagesAreSpreadOverItAndLongPausesShortened) {
  {
    // The inner scope ends the writer before LogReplay opens the same path.
    TestLog log(File("LOG.KQ3"));
    log.Message(CAPTURE, {0});  // logged before the first good message of the run: no stamp
    for (std::uint8_t i = 1; i < 4; ++i) {
      log.Stamp(LOG_START);
      log.Message(CAPTURE, {i});
    }
    log.Stamp(LOG_START + 1);
    log.Message(FIRMWARE, {'3', '.', '6', '1', 0});  // answers to the recording analyzer: left out
    log.Stamp(LOG_START + 1);
    log.Message(GPS, {4});
    log.Stamp(LOG_START + 1);
    log.Message(SERIAL, {'X', 0});
    log.Stamp(LOG_START + 1);
    log.Message(CAPTURE, {5});
    log.Stamp(LOG_START + 2);  // a second with a stamp and nothing else still passes
    log.Stamp(LOG_START + 3600);  // logging was off for an hour
    log.Message(CAPTURE, {6});
    log.Stamp(LOG_START + 60);  // the clock was set back
    log.Message(CAPTURE, {7});
  }
  auto open = LogReplay::Open(File("LOG.KQ3"));
  // The reason is copied before the next line moves the replay out of the result, and the pointer
  // then lets one ASSERT_TRUE report it.
  const std::string error = open.Reason();
  std::unique_ptr<LogReplay> replay = open ? std::move(*open) : nullptr;
  ASSERT_TRUE(replay) << error;
  const std::vector<TimedMessage> all = ReadAll(*replay);

  // The pause runs from the empty second's stamp at 2000 ms, not from the last message at 1500 ms.
  // The 3598 s up to the next stamp are cut to the maximum. In the second before it, two messages
  // remain after the left-out answers, so they sit 1000 / 2 = 500 ms apart. The clock going
  // backwards counts as one second, hence afterPause + 1000.
  const boardkit::SimMillis second2 = 2000;
  const boardkit::SimMillis afterPause = second2 + MAX_REPLAYED_PAUSE_SECONDS * boardkit::MILLIS_PER_SECOND;
  const struct {
    boardkit::SimMillis at;
    std::uint8_t type;
    std::uint8_t body;
  } expected[] = {{0, CAPTURE, 0},    {250, CAPTURE, 1}, {500, CAPTURE, 2},         {750, CAPTURE, 3},
                  {1000, GPS, 4},     {1500, CAPTURE, 5}, {afterPause, CAPTURE, 6}, {afterPause + 1000, CAPTURE, 7}};
  ASSERT_EQ(all.size(), std::size(expected));
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].at, expected[i].at) << i;
    EXPECT_EQ(all[i].message.type, expected[i].type) << i;
    EXPECT_EQ(all[i].message.payload, boardkit::Bytes{expected[i].body}) << i << ": the body without the checksum byte";
    EXPECT_FALSE(all[i].message.corruptChecksum);
  }
  EXPECT_FALSE(replay->EndedEarly());
  // Ten messages were logged; the firmware and serial answers are not counted, which leaves 8.
  EXPECT_EQ(replay->EndText(), File("LOG.KQ3") + ": replayed to its end, 8 board messages");
}

TEST_F(LogFolder, ASecondTooFullToBeRealGoesOnInTheNext) {
  {
    TestLog log(File("LOG.KQ3"));
    // Spreading 200 messages evenly over their one stamped second would put them 5 ms apart, all
    // due before 1000 ms. The checks below fix the order and a lower bound for the last one, not
    // exact times.
    for (int i = 0; i < 200; ++i) {
      log.Stamp(LOG_START);
      log.Message(CAPTURE, boardkit::Bytes(200, static_cast<std::uint8_t>(i)));
    }
  }
  auto open = LogReplay::Open(File("LOG.KQ3"));
  const std::string error = open.Reason();
  std::unique_ptr<LogReplay> replay = open ? std::move(*open) : nullptr;
  ASSERT_TRUE(replay) << error;
  const std::vector<TimedMessage> all = ReadAll(*replay);
  ASSERT_EQ(all.size(), 200u);
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i].at, all[i - 1].at) << i;
  EXPECT_GE(all.back().at, 2000) << "40 KB is ten seconds of line; it may not all be due in the first";
}

// Damage anywhere in the log: everything before it is replayed, and the end names its byte.
TEST_F(LogFolder, ADamagedLogIsReplayedUpToTheDamage) {
  // These sizes let the cases below aim at single bytes. A record starts with three bytes of type
  // and length, followed by its body.
  constexpr std::size_t HEADER = sizeof record::CAPTURE_LOG_HEADER;
  constexpr std::size_t STAMP = 3 + record::TIME_STAMP_BYTES;
  constexpr std::size_t MESSAGE = 3 + 2;  // one body byte and the checksum
  // Offset of a message's own record, just past the stamp before it. With a 6-byte header, 10-byte
  // stamps and 5-byte messages, message 3 starts at 6 + 3 * 15 + 10 = 61.
  auto recordAt = [&](int message) { return HEADER + static_cast<std::size_t>(message) * (STAMP + MESSAGE) + STAMP; };
  // The expected offset is the start of the damaged record, not the damaged byte. A cut at
  // recordAt(6) - 4 = 102 falls in the stamp that starts at 96, so 96 is reported and messages 0
  // to 5 survive. From a message's start, + 2 hits the length and + 3 the body; from a stamp's
  // start, + 3 is the month.
  const struct {
    const char* what;
    std::function<void(boardkit::Bytes&)> damage;
    std::size_t replayed;
    std::size_t offset;
  } cases[] = {
      {"cut inside the last message", [&](boardkit::Bytes& b) { b.resize(recordAt(9) + 4); }, 9, recordAt(9)},
      {"cut inside a time stamp", [&](boardkit::Bytes& b) { b.resize(recordAt(6) - 4); }, 6, recordAt(6) - STAMP},
      {"a wrong checksum", [&](boardkit::Bytes& b) { b[recordAt(3) + 3] ^= 0x40; }, 3, recordAt(3)},
      {"a length beyond any message", [&](boardkit::Bytes& b) { b[recordAt(5) + 2] = 0x7F; }, 5, recordAt(5)},
      {"a month 13 in a stamp", [&](boardkit::Bytes& b) { b[recordAt(7) - STAMP + 3] = 13; }, 7, recordAt(7) - STAMP},
  };
  const std::string good = Numbered(10);
  const boardkit::Bytes original = boardsim_test::FileBytes(good);
  // Guards the layout constants: ten pairs after the header make 6 + 10 * 15 = 156 bytes. If the
  // sizes were off, the cases would damage other bytes than they name.
  ASSERT_EQ(original.size(), recordAt(10) - STAMP);
  for (const auto& c : cases) {
    // A fresh copy per case, so that damage does not add up.
    boardkit::Bytes bytes = original;
    c.damage(bytes);
    boardsim_test::WriteFileBytes(File("damaged.KQ3"), bytes);
    auto open = LogReplay::Open(File("damaged.KQ3"));
    const std::string error = open.Reason();
    std::unique_ptr<LogReplay> replay = open ? std::move(*open) : nullptr;
    // Opening must succeed although the log is damaged, because at least one good message comes
    // before the damage.
    ASSERT_TRUE(replay) << c.what << ": " << error;
    const std::vector<TimedMessage> all = ReadAll(*replay);
    ASSERT_EQ(all.size(), c.replayed) << c.what;
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].message.payload, boardkit::Bytes{static_cast<std::uint8_t>(i)});
    EXPECT_TRUE(replay->EndedEarly()) << c.what;
    const std::string start = File("damaged.KQ3") + ": damaged at byte " + std::to_string(c.offset) + " (";
    // Finding the text at position 0 is a prefix test; the reason inside the parentheses is left
    // free.
    EXPECT_EQ(replay->EndText().rfind(start, 0), 0u) << c.what << ": " << replay->EndText();
    EXPECT_NE(replay->EndText().find("replayed the " + std::to_string(c.replayed) + " board messages before it"),
              std::string::npos)
        << replay->EndText();
  }
}

TEST_F(LogFolder, ALogWithNothingToReplayCannotBeOpened) {
  const std::string good = Numbered(2, "good.KQ3");
  const boardkit::Bytes header(record::CAPTURE_LOG_HEADER, record::CAPTURE_LOG_HEADER + sizeof record::CAPTURE_LOG_HEADER);
  const boardkit::Bytes goodBytes = boardsim_test::FileBytes(good);
  // The 6 header bytes and the first 10-byte stamp, cut just before the first message. The log is
  // well formed up to there but has nothing to send.
  const boardkit::Bytes firstStamp(goodBytes.begin(), goodBytes.begin() + 16);
  const struct {
    const char* what;
    boardkit::Bytes bytes;
    std::string error;
  } cases[] = {
      {"empty", {}, "the file is empty"},
      {"not a log", {'h', 'e', 'l', 'l', 'o', '\n', 'w'}, "not a capture log"},
      {"the header cut", {0xD0, 0x03}, "ends inside the capture log's header"},
      {"the header alone", header, "holds no board message to replay"},
      {"a time stamp alone", firstStamp, "holds no board message to replay"},
      {"damage first", {0xD0, 0x03, 0x00, 'K', 'Q', '3', 0x06, 0x00, 0x00}, "before any board message"},
  };
  for (const auto& c : cases) {
    boardsim_test::WriteFileBytes(File("bad.KQ3"), c.bytes);
    const auto open = LogReplay::Open(File("bad.KQ3"));
    const std::string error = open.Reason();
    EXPECT_FALSE(open) << c.what;
    EXPECT_EQ(error.rfind(File("bad.KQ3") + ": ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    // The reason has to stay on one line, since the program prints it as a single line of error
    // text.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  const auto open = LogReplay::Open(File("missing.KQ3"));
  const std::string error = open.Reason();
  EXPECT_FALSE(open);
  EXPECT_EQ(error, File("missing.KQ3") + ": No such file or directory");
}

// The board around the replay, on simulation time.
class ReplayBoardTest : public LogFolder {
 protected:
  LogReplayBoard MakeBoard(const std::string& path, bool fast, bool loop = false) {
    auto open = LogReplay::Open(path);
    const std::string error = open.Reason();
    std::unique_ptr<LogReplay> replay = open ? std::move(*open) : nullptr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a board.
    EXPECT_TRUE(replay) << error;
    // The callback keeps a pointer to the fixture, which outlives the boards because they are
    // locals of the test bodies.
    return LogReplayBoard(std::move(replay), {"9.99", "LOG0001", fast, loop}, [this](const std::string& line) { notices.push_back(line); });
  }
  static std::vector<boardkit::BoardMessage> Step(LogReplayBoard& board, boardkit::SimMillis now) {
    std::vector<boardkit::BoardMessage> out;
    board.Advance(now, out);
    return out;
  }
  std::vector<std::string> notices;
};

TEST_F(ReplayBoardTest, AnswersTheHandshakeAndKeepsToTheRecordedTimes) {
  LogReplayBoard board = MakeBoard(Numbered(8), false);
  EXPECT_TRUE(Step(board, 5000).empty()) << "nothing before the host speaks";

  // Recorded time zero is the moment the host first speaks, not simulation time zero, so later due
  // times are counted from here.
  const boardkit::SimMillis start = 6000;
  board.OnHostMessage({1, {}}, start);
  std::vector<boardkit::BoardMessage> out = Step(board, start);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].type, FIRMWARE);
  EXPECT_EQ(out[0].payload, (boardkit::Bytes{'9', '.', '9', '9', 0}));
  EXPECT_EQ(out[1].payload, boardkit::Bytes{0}) << "the first recorded message is due at once";

  board.OnHostMessage({2, {}}, start + 100);
  board.OnHostMessage({8, {1}}, start + 100);
  // Mode and channel commands change nothing of what is sent: no channel report answers them.
  board.OnHostMessage({3, {1}}, start + 100);
  board.OnHostMessage({4, {11}}, start + 100);
  out = Step(board, start + 100);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, SERIAL);
  EXPECT_TRUE(board.HandshakeDone());
  EXPECT_EQ(board.Mode(), air::MODE_ONE_CHANNEL);
  EXPECT_EQ(board.Channel(), 11);

  // Eight messages over two seconds are due at 0, 250, 500 and so on up to 1750 ms. Nothing comes
  // a millisecond early, and a late call hands out everything overdue in order: at 1100 ms those
  // from 500, 750 and 1000.
  const struct {
    boardkit::SimMillis at;
    boardkit::Bytes bodies;
  } steps[] = {{249, {}}, {250, {1}}, {1100, {2, 3, 4}}, {1999, {5, 6, 7}}};
  for (const auto& s : steps) {
    boardkit::Bytes got;
    for (const boardkit::BoardMessage& m : Step(board, start + s.at)) got.push_back(m.payload.at(0));
    EXPECT_EQ(got, s.bodies) << "at " << s.at << " ms";
  }
  EXPECT_TRUE(Step(board, start + 5000).empty());
  EXPECT_TRUE(board.Finished());
  EXPECT_EQ(notices, std::vector<std::string>{File("LOG.KQ3") + ": replayed to its end, 8 board messages"});
}

TEST_F(ReplayBoardTest, FastGoesWithoutPausesAndWaitsForTheLine) {
  {
    TestLog log(File("LOG.KQ3"));
    for (int i = 0; i < 40; ++i) {
      // Stamps ten seconds apart would stretch the log over 390 s. The clock below stays at 0, so
      // finishing at all shows that fast mode ignores them.
      log.Stamp(LOG_START + 10 * i);
      log.Message(CAPTURE, boardkit::Bytes(200, static_cast<std::uint8_t>(i)));
    }
  }
  LogReplayBoard board = MakeBoard(File("LOG.KQ3"), true);
  board.OnHostMessage({1, {}}, 0);
  std::size_t messages = 0;
  int calls = 0;
  // The limit of 100 calls ends the test if the board never finishes. At no more than 1300 bytes a
  // call, the 8000 body bytes need at least 7 calls, which is why more than 5 are expected.
  for (; !board.Finished() && calls < 100; ++calls) {
    std::size_t bytes = 0;
    for (const boardkit::BoardMessage& m : Step(board, 0)) {
      bytes += m.payload.size();
      messages += m.type == CAPTURE;
    }
    EXPECT_LE(bytes, 1300u) << "a call hands out about a kilobyte, so the rest waits for the line";
  }
  EXPECT_EQ(messages, 40u);
  EXPECT_GT(calls, 5);
}

TEST_F(ReplayBoardTest, LoopStartsOverAfterABreathAndSaysOnceWhereTheLogEnded) {
  const std::string path = Numbered(4);
  boardkit::Bytes cut = boardsim_test::FileBytes(path);
  // Losing the checksum byte spoils the fourth message and leaves three to replay.
  cut.resize(cut.size() - 1);  // the last message cut short
  boardsim_test::WriteFileBytes(path, cut);
  LogReplayBoard board = MakeBoard(path, false, true);
  board.OnHostMessage({1, {}}, 0);
  boardkit::Bytes got;
  // Round two runs from about 1666 to 2332 ms and round three from about 3332 to 3998 ms. Stepping
  // by 10 ms adds a little delay, and a fourth round would start near 5000 ms, so stopping at 4100
  // ms catches exactly three.
  for (boardkit::SimMillis t = 0; t <= 4100; t += 10) {
    for (const boardkit::BoardMessage& m : Step(board, t)) {
      if (m.type == CAPTURE) got.push_back(m.payload.at(0));
    }
  }
  // The three whole messages spread over their second: round one at 0, 333 and 666 ms, and each
  // further round a second after the one before ended.
  EXPECT_EQ(got, (boardkit::Bytes{0, 1, 2, 0, 1, 2, 0, 1, 2}));
  // The damage is reached in every round but reported once, and a looping board does not count as
  // finished.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(": damaged at byte "), std::string::npos) << notices[0];
  EXPECT_FALSE(board.Finished());
}

}  // namespace
}  // namespace boardsim
