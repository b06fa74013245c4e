// A one-line progress bar on the terminal for commands that read long logs: redrawn in place,
// only when the shown value changes, and wiped when the work is done.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kq3log {

// Shorter files finish before a bar would be worth looking at.
inline constexpr uint64_t PROGRESS_MIN_BYTES = 16ull << 20;
inline constexpr int PROGRESS_BAR_WIDTH = 30;

class ProgressBar {
 public:
  // Draws nothing unless enabled and total is at least PROGRESS_MIN_BYTES.
  ProgressBar(std::FILE* terminal, uint64_t total, bool enabled);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Cheap when nothing changes: one comparison.
  void Update(uint64_t done) {
    if (done >= nextDraw_) Draw(done);
  }
  // Clears the line (once).
  void Finish();

  // Whether this bar draws at all: stderr is a terminal and the file is long.
  static bool WantedFor(std::FILE* terminal);

 private:
  void Draw(uint64_t done);

  std::FILE* terminal_;
  uint64_t total_;
  bool active_;
  uint64_t nextDraw_;
  int shownPercent_ = -1;
};

}  // namespace kq3log
