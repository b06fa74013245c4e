// The receive loop over a real pseudo-terminal: the test plays the board on the master side.
#include "link/receive_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/board_link.h"
#include "link/frame_decoder.h"
#include "link/host_frame_encoder.h"
#include "link/keep_alive.h"
#include "link/pseudo_terminal.h"
#include "link/temp_folder.h"
#include "platform/sys/clock.h"
#include "platform/sys/thread.h"

namespace {

using boardlink::BoardLink;
using boardlink::BoardLinkSettings;
using boardlink::ReceiveLoop;
using linktest::Bytes;
using linktest::PseudoTerminal;
using namespace std::chrono_literals;

constexpr auto FAILURE_GUARD = 10s;  // only reached when something is broken

struct Frame {
  std::uint8_t type = 0;
  Bytes payload;
  friend bool operator==(const Frame&, const Frame&) = default;
};

// Collects frames on the receive thread for the test thread.
class WaitableSink : public boardlink::FrameSink {
 public:
  void OnFrame(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override {
    std::lock_guard lock(mutex_);
    frames_.push_back({type, Bytes(payload, payload + length)});
    arrived_.notify_all();
  }
  std::vector<Frame> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, FAILURE_GUARD, [&] { return frames_.size() >= count; });
    return frames_;
  }
  void OnBoardLost() override { ++lost; }
  void OnBoardBack() override { ++back; }

  std::atomic<int> lost{0};
  std::atomic<int> back{0};

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Frame> frames_;
};

// Reads back what the host wrote; host frames use the board's framing, so the decoder serves.
std::vector<Frame> DecodeHostBytes(const Bytes& bytes) {
  struct Collect : boardlink::FrameSink {
    void OnFrame(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override {
      frames.push_back({type, Bytes(payload, payload + length)});
    }
    std::vector<Frame> frames;
  } sink;
  static boardlink::BoardFrame frame;
  std::uint16_t state = 0;
  std::uint32_t count = 0;
  const std::uint8_t* last = bytes.data();
  for (const std::uint8_t& byte : bytes) {
    while (boardlink::DecodeStep(state, frame, last, count, sink) == 0) {
    }
    last = &byte;
    count = 1;
  }
  while (boardlink::DecodeStep(state, frame, last, count, sink) == 0) {
  }
  return sink.frames;
}

Bytes Encode(std::uint8_t type, const Bytes& data) {
  boardlink::HostFrame frame;
  EXPECT_TRUE(boardlink::EncodeHostFrame(type, data.data(), data.size(), frame));
  return Bytes(frame.bytes.begin(), frame.bytes.begin() + static_cast<std::ptrdiff_t>(frame.length));
}

bool Transmit(BoardLink& link, const Bytes& bytes) { return link.Transmit(bytes.data(), bytes.size()); }

// True as soon as holds() is; false once the failure guard has passed.
bool Eventually(const std::function<bool()>& holds) {
  const auto giveUpAt = std::chrono::steady_clock::now() + FAILURE_GUARD;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= giveUpAt) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A receive loop on a board link, its thread started when the test says; stopped and joined at
// the end.
class LoopOnALink : public testing::Test {
 protected:
  void OpenLink(const std::string& path) {
    link_ = std::make_unique<BoardLink>(BoardLinkSettings{path, {}, 0});
    ASSERT_TRUE(link_->IsPortOpen());
    loop_ = std::make_unique<ReceiveLoop>(*link_, sink_, decoderState_, clock_);
  }

  void TearDown() override { Stop(); }

  void Start() {
    ASSERT_TRUE(thread_.Create([this] { return loop_->ReceiveThreadProc(); }, false));
  }

  void Stop() {
    if (!loop_) return;
    loop_->RequestStop();
    thread_.Join();
  }

  // Waits until the loop has completed `count` passes in all.
  void WaitForPasses(std::uint64_t count) {
    ASSERT_TRUE(Eventually([&] { return loop_->PassCount() >= count; }));
  }

  // Waits until the loop has completed `count` more passes.
  void WaitForMorePasses(std::uint64_t count) { WaitForPasses(loop_->PassCount() + count); }

  sys::Clock clock_;
  WaitableSink sink_;
  std::atomic<std::uint16_t> decoderState_{0};
  std::unique_ptr<BoardLink> link_;
  std::unique_ptr<ReceiveLoop> loop_;
  sys::Thread thread_;
};

// The loop on a pseudo-terminal's board side, made but not started.
class ReceiveLoopTest : public LoopOnALink {
 protected:
  void SetUp() override {
    ASSERT_FALSE(board_.SlavePath().empty());
    OpenLink(board_.SlavePath());
  }

  PseudoTerminal board_;
};

TEST_F(ReceiveLoopTest, FramesFromTheBoardReachTheSink) {
  Start();
  board_.Write({0x11, 0x12, 0x05, 0x41, 0x42, 0x06, 0x11, 0x13});
  // Garbage, a frame broken by a double 11, then a frame with an escaped type and payload.
  board_.Write(
      {0x00, 0x7F, 0x11, 0x12, 0x05, 0x11, 0x11, 0x11, 0x12, 0x11, 0x14, 0x11, 0x14, 0x00, 0x11, 0x13});
  const std::vector<Frame> frames = sink_.WaitFor(2);
  EXPECT_EQ(frames, (std::vector<Frame>{{0x05, {0x41, 0x42, 0x06}}, {0x11, {0x11, 0x00}}}));
}

TEST_F(ReceiveLoopTest, TransmittedMessageLeavesOnTheLine) {
  Start();
  ASSERT_TRUE(Transmit(*link_, Encode(0x03, {0x06})));
  EXPECT_EQ(board_.Read(6), (Bytes{0x11, 0x12, 0x03, 0x06, 0x11, 0x13}));
  EXPECT_EQ(link_->PendingMessages(), 0u);
}

TEST_F(ReceiveLoopTest, MessagesFromTwoThreadsArriveWholeAndInOrder) {
  constexpr int PER_THREAD = 8;
  Start();
  auto send = [this](std::uint8_t type) {
    for (int i = 0; i < PER_THREAD; ++i)
      EXPECT_TRUE(Transmit(*link_, Encode(type, {static_cast<std::uint8_t>(i), 0x11})));
  };
  std::thread screens(send, std::uint8_t{0x03});
  std::thread dispatcher(send, std::uint8_t{0x04});
  screens.join();
  dispatcher.join();

  constexpr std::size_t FRAME_BYTES = 8;  // 11 12 T i 11 14 11 13
  const std::vector<Frame> frames = DecodeHostBytes(board_.Read(2 * PER_THREAD * FRAME_BYTES));
  ASSERT_EQ(frames.size(), 2u * PER_THREAD);
  int nextOf[2] = {0, 0};
  for (const Frame& f : frames) {
    ASSERT_TRUE(f.type == 0x03 || f.type == 0x04);
    int& next = nextOf[f.type - 0x03];
    EXPECT_EQ(f.payload, (Bytes{static_cast<std::uint8_t>(next), 0x11}));
    ++next;
  }
}

TEST_F(ReceiveLoopTest, FullQueueKeepsWhatWaitedAndCountsTheDrop) {
  // Nothing leaves before the loop runs, so the queue fills.
  for (std::size_t i = 0; i < boardlink::TRANSMIT_QUEUE_CAPACITY; ++i)
    ASSERT_TRUE(Transmit(*link_, Encode(0x04, {static_cast<std::uint8_t>(i + 1)})));
  EXPECT_FALSE(Transmit(*link_, Encode(0x03, {0x00})));
  EXPECT_EQ(link_->DroppedMessages(), 1u);

  Start();
  const std::vector<Frame> frames = DecodeHostBytes(board_.Read(6 * boardlink::TRANSMIT_QUEUE_CAPACITY));
  ASSERT_EQ(frames.size(), boardlink::TRANSMIT_QUEUE_CAPACITY);
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(frames[i], (Frame{0x04, {static_cast<std::uint8_t>(i + 1)}}));

  // Once the queue has room again, messages are taken as before.
  EXPECT_TRUE(Transmit(*link_, Encode(0x03, {0x01})));
  EXPECT_EQ(board_.Read(6), Encode(0x03, {0x01}));
}

TEST_F(ReceiveLoopTest, LongMessageIsCutTo128Bytes) {
  Bytes long200(200);
  for (std::size_t i = 0; i < long200.size(); ++i) long200[i] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(Transmit(*link_, long200));
  ASSERT_TRUE(Transmit(*link_, {0xEE}));  // shows where the first message ended
  Start();
  Bytes expected(long200.begin(), long200.begin() + 128);
  expected.push_back(0xEE);
  EXPECT_EQ(board_.Read(expected.size()), expected);
}

TEST_F(ReceiveLoopTest, SilentBoardGetsAKeepAliveOnlyAfterMoreThanTenQuietSeconds) {
  const std::uint64_t startSecond = clock_.Seconds();
  // One stray byte ends the first read at once instead of after a read time-out, which keeps the
  // first part of this test inside the first second of real time.
  board_.Write({0x00});
  Start();
  WaitForPasses(1);  // the first pass has taken its starting time

  clock_.Advance(10s);
  WaitForPasses(loop_->PassCount() + 2);  // at least one whole pass sees the moved clock
  // Real time runs on beside the moved clock; only while it has not crossed into the next second
  // do the passes above prove that ten quiet seconds are not yet enough.
  if (clock_.Seconds() <= startSecond + 10) {
    EXPECT_EQ(board_.ReadAvailable(), Bytes{});
  }

  clock_.Advance(1s);
  EXPECT_EQ(board_.Read(2), (Bytes{0x00, 0x00}));
  // And again after the next quiet spell.
  clock_.Advance(11s);
  EXPECT_EQ(board_.Read(2), (Bytes{0x00, 0x00}));
}

TEST_F(ReceiveLoopTest, StopsWhenAskedWhileWaitingForTheBoard) {
  Start();
  WaitForPasses(2);
  loop_->RequestStop();
  ASSERT_TRUE(thread_.Join());
  EXPECT_EQ(thread_.ExitCode(), 0u);
}

TEST_F(ReceiveLoopTest, StopBeforeTheStartEndsAtOnce) {
  loop_->RequestStop();
  EXPECT_EQ(loop_->ReceiveThreadProc(), 0u);
  EXPECT_EQ(loop_->PassCount(), 0u);
}

TEST(ReceiveLoop, WithoutAPortRunsOnAndDropsWhatIsTransmitted) {
  // No App exists here, so the failure message returns at once.
  BoardLink link(BoardLinkSettings{"/nonexistent/kq3-board", {}, 0});
  ASSERT_FALSE(link.IsPortOpen());
  WaitableSink sink;
  std::atomic<std::uint16_t> decoderState{0};
  sys::Clock clock;
  ReceiveLoop loop(link, sink, decoderState, clock);
  sys::Thread thread;
  ASSERT_TRUE(thread.Create([&] { return loop.ReceiveThreadProc(); }, false));

  ASSERT_TRUE(Transmit(link, Encode(0x01, {})));
  ASSERT_TRUE(Transmit(link, Encode(0x03, {0x06})));
  const auto giveUpAt = std::chrono::steady_clock::now() + FAILURE_GUARD;
  while (link.PendingMessages() > 0 && std::chrono::steady_clock::now() < giveUpAt)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(link.PendingMessages(), 0u);
  EXPECT_FALSE(link.TxEvent().IsSet());

  loop.RequestStop();
  ASSERT_TRUE(thread.Join());
  EXPECT_GT(loop.PassCount(), 0u);
}

// The board's device goes away under the loop and a board comes back on the same path: a link in a
// folder of the test's own, pointed at one pseudo-terminal and then at another. The link is always
// moved before the old board side closes, so it never names a freed pseudo-terminal that another
// test's board might get next.
class BoardGoneTest : public LoopOnALink {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    linktest::PointLink(path_, first_.SlavePath());
    OpenLink(path_.string());
    Start();
  }

  linktest::TempFolder folder_;
  std::filesystem::path path_ = folder_.Path() / "board";
  PseudoTerminal first_;
};

TEST_F(BoardGoneTest, BoardBackOnTheSamePathIsHeardAfterItSettledAndThePurge) {
  const Frame before{0x05, {0x41, 0x42, 0x06}};
  first_.Write({0x11, 0x12, 0x05, 0x41, 0x42, 0x06, 0x11, 0x13});
  ASSERT_EQ(sink_.WaitFor(1).size(), 1u);

  PseudoTerminal second;
  linktest::PointLink(path_, second.SlavePath());
  first_.HangUp();
  ASSERT_TRUE(Eventually([&] { return sink_.lost == 1; }));
  EXPECT_EQ(sink_.back, 0);

  // Queued for the board that went: dropped and counted, never sent to the next one.
  ASSERT_TRUE(Transmit(*link_, Encode(0x03, {0x06})));
  ASSERT_TRUE(Eventually([&] { return link_->PendingMessages() == 0; }));
  EXPECT_EQ(link_->PortWriteFailures(), 1u);

  clock_.Advance(1s);
  ASSERT_TRUE(Eventually([&] { return link_->IsPortOpen(); }));
  // Said while the board settles, before anyone listens: purged.
  second.Write({0x11, 0x12, 0x07, 0x01, 0x06, 0x11, 0x13});
  EXPECT_EQ(sink_.back, 0) << "taken back before the board had settled";
  clock_.Advance(std::chrono::seconds(boardlink::BOARD_SETTLE_SECONDS + 1));
  ASSERT_TRUE(Eventually([&] { return sink_.back == 1; }));

  const Frame after{0x05, {0x43, 0x44, 0x06}};
  second.Write({0x11, 0x12, 0x05, 0x43, 0x44, 0x06, 0x11, 0x13});
  EXPECT_EQ(sink_.WaitFor(2), (std::vector<Frame>{before, after}));
  ASSERT_TRUE(Transmit(*link_, Encode(0x03, {0x04})));
  EXPECT_EQ(second.Read(6), (Bytes{0x11, 0x12, 0x03, 0x04, 0x11, 0x13})) << "only what was queued after";
  EXPECT_EQ(sink_.lost, 1);
}

TEST_F(BoardGoneTest, GoneBoardIsLookedForOnceASecondOfTheClockWithoutSpinning) {
  std::filesystem::remove(path_);
  first_.HangUp();
  ASSERT_TRUE(Eventually([&] { return sink_.lost == 1; }));

  // A loop that spun would make a pass every transmit wait or faster, a hundred a second; this one
  // waits a quarter of a second a pass. More passes than this in a second can only be a spin.
  constexpr std::uint64_t MOST_PASSES_A_SECOND = 1000 / boardlink::BOARD_GONE_WAIT_MS + 4;
  const std::uint64_t passesBefore = loop_->PassCount();
  std::this_thread::sleep_for(1s);
  EXPECT_LE(loop_->PassCount() - passesBefore, MOST_PASSES_A_SECOND);

  // Each second of the clock brings a try; a long jump brings one, not a burst to catch up.
  for (int second = 0; second < 3; ++second) {
    const std::uint64_t tried = loop_->ReopenAttempts();
    clock_.Advance(1s);
    EXPECT_TRUE(Eventually([&] { return loop_->ReopenAttempts() > tried; }));
  }
  const std::uint64_t tried = loop_->ReopenAttempts();
  clock_.Advance(60s);
  WaitForMorePasses(3);
  // Real time may cross a second meanwhile: one more try at most.
  EXPECT_LE(loop_->ReopenAttempts(), tried + 2);
  EXPECT_GE(loop_->ReopenAttempts(), tried + 1);
  EXPECT_FALSE(link_->IsPortOpen());
  EXPECT_EQ(sink_.back, 0);

  // Quit stays quick while the board is away: the wait ends at the stop request.
  loop_->RequestStop();
  ASSERT_TRUE(thread_.Join());
  EXPECT_EQ(thread_.ExitCode(), 0u);
}

}  // namespace
