/*
 * Does the arithmetic behind the two graphs. A frame count becomes a percentage, which then gives
 * a bar's top and colour; separately, CollectChannelLevels sorts the table's records by channel,
 * and a column's count decides its bar width.
 */
#include "screens/usage_graphs.h"

#include <algorithm>
#include <iterator>

#include "ui/colors.h"

namespace screens {
namespace {

constexpr int kFullShare = 100;
// The base and top must agree with kShareBottom and kShareTop in usage.cpp, or the bars leave
// their frame.
constexpr int kShareBaseY = 140;
constexpr int kShareGraphHeight = 60;
constexpr int kShareGraphTop = 80;

constexpr gdi::Color kLevelBarColors[] = {ui::RED, ui::BRIGHT_GREEN, ui::BRIGHT_BLUE, ui::BLACK};

}  // namespace

int ChannelSharePercent(std::uint32_t channelFrames, std::uint32_t sum) {
  // Widened first: a busy channel's count times 100 does not fit 32 bits for long.
  const std::uint64_t percent = std::uint64_t{channelFrames} * kFullShare / sum;
  return static_cast<int>(std::min<std::uint64_t>(percent, kFullShare));
}

// 50 percent gives 140 - 50 * 60 / 100 = 110.
int ShareBarTop(int percent) {
  return std::max(kShareBaseY - percent * kShareGraphHeight / kFullShare, kShareGraphTop);
}

gdi::Color ShareBarColor(int percent) {
  if (percent > 75) return ui::BRIGHT_GREEN;
  if (percent > 50) return ui::BRIGHT_BLUE;
  if (percent > 25) return ui::RED;
  return ui::BLACK;
}

LevelsByChannel CollectChannelLevels(model::ApTable& table) {
  LevelsByChannel byChannel{};
  model::TableGuard guard(table);
  for (const model::ApRecord* record = guard.NthRecord(1); record; record = guard.NextRecord(record)) {
    if (record->channel < 1 || record->channel > USAGE_CHANNELS) continue;
    ChannelLevels& column = byChannel[record->channel];
    // count runs on after levels is full, which is how LevelBarWidth learns of the overflow.
    if (column.count < LEVEL_COLUMN_WIDTH) column.levels[column.count] = record->rssi;
    ++column.count;
  }
  return byChannel;
}

int LevelBarWidth(int count) { return count > 0 ? LEVEL_COLUMN_WIDTH / count : 0; }

// The colours repeat from the fifth bar on.
gdi::Color LevelBarColor(int barIndex) { return kLevelBarColors[barIndex % std::size(kLevelBarColors)]; }

}  // namespace screens
