#include "kq3log/progress_bar.h"

#include <unistd.h>

#include <limits>

namespace kq3log {

namespace {
constexpr int PERCENT = 100;
constexpr double BYTES_PER_MB = 1024.0 * 1024.0;
}  // namespace

ProgressBar::ProgressBar(std::FILE* terminal, uint64_t total, bool enabled)
    : terminal_(terminal),
      total_(total),
      active_(enabled && terminal != nullptr && total >= PROGRESS_MIN_BYTES),
      nextDraw_(active_ ? 0 : std::numeric_limits<uint64_t>::max()) {}

ProgressBar::~ProgressBar() { Finish(); }

bool ProgressBar::WantedFor(std::FILE* terminal) {
  return terminal != nullptr && ::isatty(::fileno(terminal)) == 1;
}

void ProgressBar::Draw(uint64_t done) {
  // Without the clamp, a count past the total would show more than 100% and fill past the bar.
  if (done > total_) done = total_;
  // total_ is not zero here, because an active bar needs at least PROGRESS_MIN_BYTES. With
  // 16777216 bytes in total, 0% sets the next threshold to 167773, the first count that divides to
  // 1.
  const int percent = static_cast<int>(done * PERCENT / total_);
  // The next redraw comes at the first byte count that shows the next whole percent.
  nextDraw_ = ((static_cast<uint64_t>(percent) + 1) * total_ + PERCENT - 1) / PERCENT;
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  const int filled = percent * PROGRESS_BAR_WIDTH / PERCENT;
  char bar[PROGRESS_BAR_WIDTH + 1];
  for (int i = 0; i < PROGRESS_BAR_WIDTH; ++i) bar[i] = i < filled ? '#' : '.';
  bar[PROGRESS_BAR_WIDTH] = '\0';
  std::fprintf(terminal_, "\rkq3log [%s] %3d%%  %.1f of %.1f MB", bar, percent,
               static_cast<double>(done) / BYTES_PER_MB, static_cast<double>(total_) / BYTES_PER_MB);
  std::fflush(terminal_);
}

void ProgressBar::Finish() {
  if (!active_) return;
  active_ = false;
  nextDraw_ = std::numeric_limits<uint64_t>::max();
  // shownPercent_ is still -1 when nothing was drawn, so there is no line to wipe.
  if (shownPercent_ < 0) return;
  // Wipes the bar so the messages after it start on a clean line.
  std::fprintf(terminal_, "\r%*s\r", PROGRESS_BAR_WIDTH + 40, "");
  std::fflush(terminal_);
}

}  // namespace kq3log
