/*
 * Stands in for the program behind the request handler and aborts when a bad value gets through.
 * Tap, Key, Command and WaitIdle check their arguments with Require; the rest do nothing or give
 * fixed answers. No method keeps state, so one target can serve a whole run.
 */
#include "recording_target.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {
namespace {

constexpr int kClientWidth = 240;
constexpr int kClientHeight = 270;
// 0x25 to 0x28 are 37 to 40: left, up, right and down.
constexpr int kFirstArrowKey = 0x25;
constexpr int kLastArrowKey = 0x28;
constexpr int kHighestCommandId = 0xFFFF;

// Aborting makes the fuzzer report the input that led here.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "the request handler passed on %s\n", what);
  std::abort();
}

}  // namespace

void RecordingTarget::Tap(int x, int y) {
  // The upper bounds are exclusive: 239, 269 passes, 240, 0 aborts.
  Require(x >= 0 && x < kClientWidth && y >= 0 && y < kClientHeight, "a tap outside the client area");
}

void RecordingTarget::Key(int virtualKey) {
  Require(virtualKey >= kFirstArrowKey && virtualKey <= kLastArrowKey, "a key that is no arrow");
}

void RecordingTarget::Command(int id) { Require(id >= 0 && id <= kHighestCommandId, "a command id out of range"); }

void RecordingTarget::Text(const std::string&) {}

bool RecordingTarget::WaitIdle(int timeoutMs) {
  Require(timeoutMs >= 0, "a negative idle time-out");
  return true;
}

// Nothing is drawn, so a screenshot request never writes a file wherever its path points.
std::optional<png::RgbImage> RecordingTarget::Capture(control::CaptureArea) { return std::nullopt; }

nlohmann::json RecordingTarget::State() { return {{"screen", 0}}; }

nlohmann::json RecordingTarget::Dialogs() { return nlohmann::json::array(); }

std::string RecordingTarget::AnswerDialog(const std::string&) { return "no message box is open"; }

nlohmann::json RecordingTarget::Controls() { return nlohmann::json::array(); }

std::string RecordingTarget::ClickControl(int, std::optional<int>) { return "no such control"; }

void RecordingTarget::Quit() {}

}  // namespace fuzzing
