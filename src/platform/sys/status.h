// The outcome of an operation that can fail: success, or a failure with its reason in one line,
// in the words the user (or a test) is to see. [[nodiscard]]: a caller that drops it is a compile
// error, so no failure is lost on the way up.
#pragma once

#include <string>
#include <utility>

namespace sys {

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;
  static Status Failure(std::string reason) { return Status(std::move(reason)); }

  bool Ok() const { return !failed_; }
  // Empty on success.
  const std::string& Reason() const { return reason_; }

 private:
  explicit Status(std::string reason) : failed_(true), reason_(std::move(reason)) {}

  bool failed_ = false;
  std::string reason_;
};

// Where a layer that may not talk to the user hands a failure the user must hear about (text and
// caption of the message); the layers above show it. The call may hold up its thread until the
// user has answered, as a message box does.
class FailureReport {
 public:
  virtual ~FailureReport() = default;
  virtual void Report(const std::string& text, const std::string& caption) = 0;
};

}  // namespace sys
