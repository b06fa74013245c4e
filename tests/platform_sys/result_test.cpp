// What a Result carries: the value on success, the reason on failure, and nothing else.
#include "platform/sys/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

sys::Result<int> Half(int n) {
  if (n % 2 != 0) return sys::Failure(std::to_string(n) + " is odd");
  return n / 2;
}

// A Result<int> is not a Status, so the reason is taken out and wrapped in a new Failure; the
// empty braces mean success.
sys::Status Even(int n) {
  if (auto half = Half(n); !half) return sys::Failure(half.Reason());
  return {};
}

TEST(ResultTest, CarriesTheValueOrTheReason) {
  const auto good = Half(8);
  ASSERT_TRUE(good.Ok());
  EXPECT_EQ(*good, 4);
  EXPECT_EQ(good.Reason(), "");

  const auto bad = Half(3);
  EXPECT_FALSE(bad.Ok());
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.Reason(), "3 is odd");
  // The fallback is given because a failed Result has no value to return.
  EXPECT_EQ(bad.ValueOr(-1), -1);
}

TEST(ResultTest, StatusPassesAFailureOnUnchanged) {
  EXPECT_TRUE(Even(4).Ok());
  const sys::Status odd = Even(5);
  EXPECT_FALSE(odd.Ok());
  EXPECT_EQ(odd.Reason(), "5 is odd");
  EXPECT_EQ(sys::Status::Failure("gone").Reason(), "gone");
}

TEST(ResultTest, HoldsAValueThatCanOnlyBeMoved) {
  sys::Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
  ASSERT_TRUE(made);
  // Moving the Result first makes the dereference yield something the pointer can be moved from; a
  // plain *made would ask for a copy, which unique_ptr does not allow.
  const std::unique_ptr<int> taken = *std::move(made);
  EXPECT_EQ(*taken, 7);
}

}  // namespace
