// Waiting for something that happens on another thread or in another process: poll with a
// deadline, never sleep and then assert. The deadline is only there so that a broken program
// fails its test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>

#include <nlohmann/json.hpp>

namespace kq3test {

class AnalyzerProcess;

inline constexpr std::chrono::milliseconds POLL_LIMIT{30000};

// True as soon as holds() is; false once the limit passed.
bool Eventually(const std::function<bool()>& holds, std::chrono::milliseconds limit = POLL_LIMIT);

// The program's automation state, asked again until holds(state): that state, or null once the
// limit passed or the program stopped answering.
nlohmann::json StateWhen(AnalyzerProcess& analyzer, const std::function<bool(const nlohmann::json&)>& holds,
                         std::chrono::milliseconds limit = POLL_LIMIT);

// Whether the state came to hold within the limit.
inline bool WaitForState(AnalyzerProcess& analyzer, const std::function<bool(const nlohmann::json&)>& holds,
                         std::chrono::milliseconds limit = POLL_LIMIT) {
  return !StateWhen(analyzer, holds, limit).is_null();
}

}  // namespace kq3test
