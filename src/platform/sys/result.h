// The outcome of an operation that can fail and gives something back: the value, or the reason
// it failed in one line, in the words the user (or a test) is to see. It is the one way a failure
// travels up in this program: no out-parameter for the error, no "empty string means success",
// no last error kept in an object. [[nodiscard]], so no failure is dropped on the way.
//
//   sys::Result<int> ParseCount(std::string_view text);
//   auto count = ParseCount(text);
//   if (!count) return sys::Failure(count.Reason());
//   Use(*count);
//
// Result<void> (also spelt sys::Status) is success or a reason, for operations that give nothing
// back. A failure converts to a Result of any type: `return sys::Failure("no such file");`.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace sys {

// A failure on its way into a Result: sys::Failure("what went wrong").
struct [[nodiscard]] Failure {
  explicit Failure(std::string why) : reason(std::move(why)) {}
  std::string reason;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor): a value is a success
  Result(Failure failure) : reason_(std::move(failure.reason)) {}  // NOLINT(google-explicit-constructor)

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return Ok(); }
  // Empty on success.
  const std::string& Reason() const { return reason_; }

  // Only on success.
  T& Value() & { assert(Ok()); return *value_; }
  const T& Value() const& { assert(Ok()); return *value_; }
  T&& Value() && { assert(Ok()); return std::move(*value_); }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }
  T&& operator*() && { return std::move(*this).Value(); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }

  // The value, or `fallback` when the operation failed.
  T ValueOr(T fallback) const& { return Ok() ? *value_ : std::move(fallback); }

 private:
  std::optional<T> value_;
  std::string reason_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  // Success.
  Result() = default;
  Result(sys::Failure failure) : failed_(true), reason_(std::move(failure.reason)) {}  // NOLINT(google-explicit-constructor)
  static Result Failure(std::string reason) { return Result(sys::Failure(std::move(reason))); }

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }
  // Empty on success.
  const std::string& Reason() const { return reason_; }

 private:
  bool failed_ = false;
  std::string reason_;
};

// Success or a reason, for operations that give nothing back.
using Status = Result<void>;

}  // namespace sys
