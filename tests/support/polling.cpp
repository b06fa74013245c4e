/*
 * Repeats a condition on the calling thread until it holds or a deadline passes. The state query
 * is built on that same loop and keeps the reply that satisfied the caller, so a null result means
 * none did.
 */
#include "support/polling.h"

#include <thread>

#include "support/analyzer_process.h"

namespace kq3test {
namespace {

constexpr std::chrono::milliseconds kPollStep{50};

}  // namespace

bool Eventually(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (holds()) return true;
    // Tested after the condition, so holds() runs at least once even with a limit of zero.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

nlohmann::json StateWhen(AnalyzerProcess& analyzer, const std::function<bool(const nlohmann::json&)>& holds,
                         std::chrono::milliseconds limit) {
  nlohmann::json held;
  Eventually(
      [&] {
        nlohmann::json state = analyzer.Ask({{"cmd", "state"}});
        // A program that no longer answers will not come to hold anything.
        if (!state.is_object()) return true;
        if (!holds(state)) return false;
        held = std::move(state);
        return true;
      },
      limit);
  return held;
}

}  // namespace kq3test
