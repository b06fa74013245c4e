/*
 * Tests the queue of outgoing messages by pushing byte strings and comparing what comes out: order
 * and length, the cut at the maximum size, refusal when full, reuse of freed slots and messages
 * with no bytes. Two helpers turn vectors into the queue's pointer-and-length calls and back, so
 * the expectations compare plain bytes. Every test starts with a queue of its own.
 */
#include "link/transmit_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using boardlink::TRANSMIT_MESSAGE_MAX_BYTES;
using boardlink::TRANSMIT_QUEUE_CAPACITY;
using boardlink::TransmitMessage;
using boardlink::TransmitQueue;

using Bytes = std::vector<std::uint8_t>;

bool Push(TransmitQueue& queue, const Bytes& bytes) { return queue.Push(bytes.data(), bytes.size()); }

Bytes PopBytes(TransmitQueue& queue) {
  TransmitMessage message;
  if (!queue.Pop(message)) return {0xDE, 0xAD};  // never a message the tests queue
  return Bytes(message.bytes.begin(), message.bytes.begin() + static_cast<std::ptrdiff_t>(message.length));
}

TEST(TransmitQueue, KeepsEveryMessageWholeAndInOrder) {
  TransmitQueue queue;
  EXPECT_TRUE(Push(queue, {0x11, 0x12, 0x03, 0x02, 0x11, 0x13}));
  EXPECT_TRUE(Push(queue, {0x11, 0x12, 0x04, 0x06, 0x11, 0x13}));
  EXPECT_TRUE(Push(queue, {0x00, 0x00}));
  EXPECT_EQ(queue.Size(), 3u);
  EXPECT_EQ(PopBytes(queue), (Bytes{0x11, 0x12, 0x03, 0x02, 0x11, 0x13}));
  EXPECT_EQ(PopBytes(queue), (Bytes{0x11, 0x12, 0x04, 0x06, 0x11, 0x13}));
  EXPECT_EQ(PopBytes(queue), (Bytes{0x00, 0x00}));
  TransmitMessage none;
  EXPECT_FALSE(queue.Pop(none));
  EXPECT_TRUE(queue.IsEmpty());
}

TEST(TransmitQueue, CutsAMessageTo128Bytes) {
  TransmitQueue queue;
  Bytes long200(200);
  // Each byte holds its own index, 0 to 199, so the comparison shows that bytes 0 to 127 are kept
  // and the tail is dropped.
  for (std::size_t i = 0; i < long200.size(); ++i) long200[i] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(Push(queue, long200));
  EXPECT_EQ(PopBytes(queue), Bytes(long200.begin(), long200.begin() + TRANSMIT_MESSAGE_MAX_BYTES));
}

TEST(TransmitQueue, FullQueueRefusesTheNewestAndCountsIt) {
  TransmitQueue queue;
  for (std::size_t i = 0; i < TRANSMIT_QUEUE_CAPACITY; ++i)
    ASSERT_TRUE(Push(queue, {static_cast<std::uint8_t>(i)}));
  EXPECT_FALSE(Push(queue, {0xF0}));
  EXPECT_FALSE(Push(queue, {0xF1}));
  EXPECT_EQ(queue.DroppedCount(), 2u);
  EXPECT_EQ(queue.Size(), TRANSMIT_QUEUE_CAPACITY);

  // What was waiting is untouched, and a freed slot takes a message again, behind the others.
  EXPECT_EQ(PopBytes(queue), Bytes{0x00});
  EXPECT_TRUE(Push(queue, {0xF2}));
  for (std::size_t i = 1; i < TRANSMIT_QUEUE_CAPACITY; ++i)
    EXPECT_EQ(PopBytes(queue), Bytes{static_cast<std::uint8_t>(i)});
  EXPECT_EQ(PopBytes(queue), Bytes{0xF2});
  EXPECT_EQ(queue.DroppedCount(), 2u);
}

TEST(TransmitQueue, WrapsAroundManyTimes) {
  TransmitQueue queue;
  std::uint8_t pushed = 0;
  std::uint8_t popped = 0;
  for (int round = 0; round < 100; ++round) {
    // 500 messages go through with at most five waiting. Both counters are bytes and wrap from 255
    // to 0 at the same message, so they stay comparable.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Push(queue, {pushed++, 0x55}));
    for (int i = 0; i < 5; ++i) ASSERT_EQ(PopBytes(queue), (Bytes{popped++, 0x55}));
  }
  EXPECT_TRUE(queue.IsEmpty());
}

TEST(TransmitQueue, EmptyMessageTakesASlot) {
  TransmitQueue queue;
  EXPECT_TRUE(queue.Push(nullptr, 0));
  EXPECT_EQ(queue.Size(), 1u);
  // An empty result differs from the two marker bytes PopBytes gives for a failed Pop, so this
  // proves a message was there.
  EXPECT_EQ(PopBytes(queue), Bytes{});
}

}  // namespace
