// The progress bar, drawn into a memory stream: once per whole percent, in place, wiped at the end,
// and not at all for short files.
#include "kq3log/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using kq3log::ProgressBar;

// What a bar wrote while `run` drove it.
template <typename Run>
std::string Drawn(uint64_t total, bool enabled, Run run) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  {
    ProgressBar bar(stream, total, enabled);
    run(bar);
  }
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr uint64_t LONG_FILE = 200ull << 20;

TEST(ProgressBar, RedrawsOncePerPercentAndWipesItself) {
  const std::string text = Drawn(LONG_FILE, true, [](ProgressBar& bar) {
    for (uint64_t i = 0; i <= 1000; ++i) bar.Update(LONG_FILE * i / 1000);
  });
  EXPECT_EQ(Count(text, "kq3log ["), 101u);
  EXPECT_NE(text.find("[###############...............]  50%  100.0 of 200.0 MB"), std::string::npos);
  EXPECT_NE(text.find("[##############################] 100%"), std::string::npos);
  // The last thing written is a blank line-start, so the next message begins clean.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.back(), '\r');
  EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(ProgressBar, SilentForShortFilesAndWhenNotOnATerminal) {
  const auto drive = [](ProgressBar& bar) {
    for (uint64_t done = 0; done <= LONG_FILE; done += LONG_FILE / 10) bar.Update(done);
  };
  EXPECT_EQ(Drawn(kq3log::PROGRESS_MIN_BYTES - 1, true, drive), "");
  EXPECT_EQ(Drawn(LONG_FILE, false, drive), "");
  std::FILE* file = std::tmpfile();
  EXPECT_FALSE(ProgressBar::WantedFor(file));
  std::fclose(file);
}

}  // namespace
