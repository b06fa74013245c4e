#include "boardsim/engine/log_replay_board.h"

namespace boardsim {
namespace {

// What one call hands out at most, so that a fast replay waits for the line (the run loop asks
// again when its queue runs short) instead of piling the whole log into memory.
constexpr std::size_t MAX_BYTES_PER_ADVANCE = 1024;
constexpr boardkit::SimMillis PAUSE_BETWEEN_ROUNDS_MS = 1000;

}  // namespace

LogReplayBoard::LogReplayBoard(std::unique_ptr<LogReplay> log, LogReplaySettings settings,
                               std::function<void(const std::string&)> notice)
    : log_(std::move(log)),
      settings_(std::move(settings)),
      notice_(std::move(notice)),
      commands_(settings_.firmwareVersion, settings_.serialNumber) {}

void LogReplayBoard::OnHostMessage(const boardkit::HostMessage& message, boardkit::SimMillis now) {
  if (!started_) {
    started_ = true;
    roundStart_ = now;
  }
  // Modes and channels are noted but not followed, and a channel command gets no report in
  // answer: the recording's own reports say where the board listened.
  commands_.OnHostMessage(message, answers_);
}

bool LogReplayBoard::EndOfLog(boardkit::SimMillis now) {
  if (!noticeGiven_ && notice_) notice_(log_->EndText());
  noticeGiven_ = true;
  if (settings_.loop && log_->MessagesGiven() > 0) {
    const sys::Status rewound = log_->Rewind();
    if (rewound) {
      roundStart_ = now + PAUSE_BETWEEN_ROUNDS_MS;
      return true;
    }
    if (notice_) notice_(rewound.Reason() + "; the replay stops");
  }
  finished_ = true;
  return false;
}

void LogReplayBoard::Advance(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  for (boardkit::BoardMessage& m : answers_) out.push_back(std::move(m));
  answers_.clear();
  if (!started_ || finished_) return;

  std::size_t handedOut = 0;
  while (handedOut < MAX_BYTES_PER_ADVANCE) {
    if (!next_) next_ = log_->Next();
    if (!next_) {
      if (!EndOfLog(now)) return;
      continue;
    }
    if (!settings_.fast && roundStart_ + next_->at > now) return;
    handedOut += next_->message.payload.size();
    out.push_back(std::move(next_->message));
    next_.reset();
  }
}

}  // namespace boardsim
