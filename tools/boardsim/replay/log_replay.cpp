#include "boardsim/replay/log_replay.h"

#include <algorithm>
#include <vector>

#include "boardsim/engine/board_engine.h"
#include "logreader/log_time.h"
#include "logreader/record_types.h"

namespace boardsim {
namespace {

// A real second holds what the 38400-baud line carried in it; a log claiming much more than that
// for one second is not spread over it, its rest goes on in the next second.
constexpr std::size_t MAX_SECOND_BYTES = 4 * static_cast<std::size_t>(boardkit::LINE_BYTES_PER_SECOND);

bool IsIdentityAnswer(std::uint8_t type) {
  return type == logreader::MSG_FIRMWARE_VERSION || type == logreader::MSG_SERIAL_NUMBER;
}

boardkit::BoardMessage MessageOf(const logreader::LogRecord& record) {
  const model::ByteReader body = record.Body();
  boardkit::Bytes payload(body.Size());
  body.CopyOut(0, payload.data(), payload.size());
  return boardkit::BoardMessage{record.type, std::move(payload), false};
}

}  // namespace

LogReplay::LogReplay(std::string path, std::unique_ptr<logreader::LogReader> reader) : path_(std::move(path)) {
  Restart(std::move(reader));
}

sys::Result<std::unique_ptr<LogReplay>> LogReplay::Open(const std::string& path) {
  sys::Result<std::unique_ptr<logreader::LogReader>> reader = logreader::LogReader::Open(path);
  if (!reader) return sys::Failure(reader.Reason());
  std::unique_ptr<LogReplay> replay(new LogReplay(path, std::move(*reader)));
  while (replay->due_.empty() && replay->status_ == logreader::ReadStatus::Record) replay->ReadSecond();
  if (!replay->due_.empty()) return replay;
  const logreader::LogReader& r = *replay->reader_;
  if (replay->status_ == logreader::ReadStatus::Damaged) {
    return sys::Failure(path + ": " + r.Damage().reason + " (at byte " + std::to_string(r.Damage().offset) +
                        "), before any board message");
  }
  if (replay->status_ == logreader::ReadStatus::ReadError) return sys::Failure(path + ": " + r.ReadErrorText());
  return sys::Failure(path + ": the capture log holds no board message to replay");
}

void LogReplay::Restart(std::unique_ptr<logreader::LogReader> reader) {
  reader_ = std::move(reader);
  status_ = logreader::ReadStatus::Record;
  due_.clear();
  secondEpoch_.reset();
  nextEpoch_.reset();
  secondStart_ = 0;
  secondsRead_ = 0;
  given_ = 0;
}

sys::Status LogReplay::Rewind() {
  sys::Result<std::unique_ptr<logreader::LogReader>> reader = logreader::LogReader::Open(path_);
  if (!reader) return sys::Failure(reader.Reason());
  Restart(std::move(*reader));
  return {};
}

bool LogReplay::BeginsAnotherSecond(std::int64_t epochSeconds) {
  if (!secondEpoch_) {
    // The first stamp names the second of everything read so far: the messages logged before
    // it had no stamp of their own.
    secondEpoch_ = epochSeconds;
    return false;
  }
  if (epochSeconds == *secondEpoch_) return false;
  nextEpoch_ = epochSeconds;
  return true;
}

void LogReplay::ReadSecond() {
  if (secondsRead_ > 0) {
    std::int64_t pause = 1;  // after a second too full to be real, or when the clock went back
    if (nextEpoch_) {
      pause = std::clamp<std::int64_t>(*nextEpoch_ - *secondEpoch_, 1, MAX_REPLAYED_PAUSE_SECONDS);
      secondEpoch_ = nextEpoch_;
      nextEpoch_.reset();
    }
    secondStart_ += pause * boardkit::MILLIS_PER_SECOND;
  }
  ++secondsRead_;

  std::vector<boardkit::BoardMessage> messages;
  std::size_t bytes = 0;
  logreader::LogRecord record;
  while (bytes < MAX_SECOND_BYTES) {
    status_ = reader_->Next(record);
    if (status_ != logreader::ReadStatus::Record) break;
    if (record.IsTimeStamp()) {
      // The reader hands out only time stamps of a real date and time.
      if (BeginsAnotherSecond(logreader::DecodeTimeStamp(record.payload)->EpochSeconds())) break;
      continue;
    }
    if (IsIdentityAnswer(record.type)) continue;
    messages.push_back(MessageOf(record));
    bytes += record.payload.Size();
  }
  const auto count = static_cast<boardkit::SimMillis>(messages.size());
  for (boardkit::SimMillis k = 0; k < count; ++k) {
    due_.push_back({secondStart_ + k * boardkit::MILLIS_PER_SECOND / count, std::move(messages[static_cast<std::size_t>(k)])});
  }
}

std::optional<TimedMessage> LogReplay::Next() {
  while (due_.empty() && status_ == logreader::ReadStatus::Record) ReadSecond();
  if (due_.empty()) return std::nullopt;
  TimedMessage next = std::move(due_.front());
  due_.pop_front();
  ++given_;
  return next;
}

std::string LogReplay::EndText() const {
  const std::string replayed = std::to_string(given_) + " board messages";
  // The reader can hit the end or damage while messages still wait in due_, so given_ is the final
  // count only after Next has returned empty.
  switch (status_) {
    case logreader::ReadStatus::Damaged:
      return path_ + ": damaged at byte " + std::to_string(reader_->Damage().offset) + " (" + reader_->Damage().reason +
             "); replayed the " + replayed + " before it";
    case logreader::ReadStatus::ReadError:
      return path_ + ": cannot be read beyond byte " + std::to_string(reader_->Position()) + " (" +
             reader_->ReadErrorText() + "); replayed the " + replayed + " before it";
    case logreader::ReadStatus::Record:
    case logreader::ReadStatus::End:
      break;
  }
  return path_ + ": replayed to its end, " + replayed;
}

}  // namespace boardsim
