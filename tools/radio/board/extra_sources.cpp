#include "radio/board/extra_sources.h"

#include "air/board_mode.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace radio {
namespace {

using air::BoardMode;

class GpsdFeed : public boardkit::BoardSource {
 public:
  GpsdFeed(GpsdAddress address, RadioBoard& board, std::function<void(const std::string&)> say)
      : gpsd_(std::move(address), std::move(say)), board_(board) {}

  int Fd() override { return gpsd_.Fd(); }
  int WaitMs(double) override { return gpsd_.WaitMs(); }
  void ReadReady(double) override {
    for (boardkit::BoardMessage& record : gpsd_.ReadReady()) board_.Queue(std::move(record));
  }

 private:
  GpsdSource gpsd_;
  RadioBoard& board_;
};

class SweepFeed : public boardkit::BoardSource {
 public:
  SweepFeed(std::unique_ptr<SweepSource> sweep, RadioBoard& board) : sweep_(std::move(sweep)), board_(board) {}

  SweepSource& Source() { return *sweep_; }

  int Fd() override { return sweep_->Fd(); }

  // Called back when the next sweep is due and there is one to send.
  int WaitMs(double nowSeconds) override {
    if (!Wanted()) return -1;
    return std::max(0, static_cast<int>(std::ceil((nextDue_ - nowSeconds) * 1000.0)));
  }

  void ReadReady(double nowSeconds) override {
    // Called when due as well as when readable; standard input is read only when it has bytes.
    pollfd p{sweep_->Fd(), POLLIN, 0};
    if (p.fd >= 0 && poll(&p, 1, 0) == 1) sweep_->ReadReady();
    if (!Wanted() || nowSeconds < nextDue_) return;
    std::optional<boardkit::BoardMessage> message =
        board_.Mode() == air::MODE_BAND_SPECTRUM ? sweep_->BandSweepMessage() : sweep_->ChannelSweepMessage(board_.Channel());
    if (!message) return;
    board_.Queue(std::move(*message));
    sent_ = Current();
    const double period = (board_.Mode() == air::MODE_BAND_SPECTRUM ? boardkit::BAND_SWEEP_PERIOD_MS
                                                                     : boardkit::CHANNEL_SWEEP_PERIOD_MS) / 1000.0;
    nextDue_ = nowSeconds + period;
  }

 private:
  // What a sent sweep was: which one, for which mode and channel.
  struct Sent {
    std::uint64_t sweeps = 0;
    BoardMode mode = air::MODE_IDLE;
    int channel = 0;
    bool operator==(const Sent&) const = default;
  };

  Sent Current() const { return {sweep_->Counts().sweeps, board_.Mode(), board_.Channel()}; }

  // A spectrum mode, a sweep for it, and not the one sent last.
  bool Wanted() const {
    const BoardMode mode = board_.Mode();
    if (mode != air::MODE_BAND_SPECTRUM && mode != air::MODE_CHANNEL_SPECTRUM) return false;
    const bool have = mode == air::MODE_BAND_SPECTRUM ? sweep_->BandSweeps() > 0
                                                      : sweep_->ChannelSweepMessage(board_.Channel()).has_value();
    return have && Current() != sent_;
  }

  std::unique_ptr<SweepSource> sweep_;
  RadioBoard& board_;
  Sent sent_;
  double nextDue_ = 0;
};

class BatteryFeed : public boardkit::BoardSource {
 public:
  BatteryFeed(const std::string& root, RadioBoard& board) : battery_(root), board_(board) {}

  int Fd() override { return battery_.Fd(); }
  // The first reading as soon as the host listens.
  int WaitMs(double) override { return board_.HandshakeDone() && !listened_ ? 0 : -1; }
  void ReadReady(double) override {
    const bool tick = battery_.TakeTick();
    // A warning sent before the host listens would be lost, and it is sent only once.
    if (!board_.HandshakeDone() || (!tick && listened_)) return;
    listened_ = true;
    // The analyzer also reads the warning's counters as the tuned channel's rate counters; the
    // next rate-counter report puts them right, so the warning carries none.
    if (std::optional<boardkit::BoardMessage> warning = battery_.Check({})) board_.Queue(std::move(*warning));
  }

 private:
  BatteryMonitor battery_;
  RadioBoard& board_;
  bool listened_ = false;
};

}  // namespace

sys::Result<std::unique_ptr<ExtraSources>> ExtraSources::Open(const RadioOptions& o, RadioBoard& board,
                                                              std::function<void(const std::string&)> say) {
  std::unique_ptr<ExtraSources> extra(new ExtraSources());
  if (!o.sweepPath.empty() || !o.sweepCommand.empty()) {
    sys::Result<std::unique_ptr<SweepSource>> sweep =
        o.sweepPath.empty() ? SweepSource::RunCommand(o.sweepCommand) : SweepSource::OpenFile(o.sweepPath);
    if (!sweep) return sys::Failure((o.sweepPath.empty() ? "--sweep-command: " : "--sweep: ") + sweep.Reason());
    auto feed = std::make_unique<SweepFeed>(*std::move(sweep), board);
    extra->sweep_ = &feed->Source();
    extra->sources_.push_back(std::move(feed));
  }
  if (o.gpsd) extra->sources_.push_back(std::make_unique<GpsdFeed>(*o.gpsd, board, say));
  extra->sources_.push_back(std::make_unique<BatteryFeed>(o.powerSupplyRoot, board));
  return extra;
}

ExtraSources::~ExtraSources() = default;

std::vector<boardkit::BoardSource*> ExtraSources::Sources() const {
  std::vector<boardkit::BoardSource*> out;
  for (const auto& s : sources_) out.push_back(s.get());
  return out;
}

std::vector<std::string> ExtraSources::Summary() const {
  if (!sweep_) return {};
  return {sweep_->Summary()};
}

}  // namespace radio
