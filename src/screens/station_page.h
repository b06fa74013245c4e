// One page of the station list, read from the access point table in a single walk under the
// table's lock, so the screen draws and remembers exactly what one moment of the table held while
// the receive thread goes on changing it.
#pragma once

#include <array>
#include <cstdint>

#include "model/ap_table.h"

namespace screens {

inline constexpr int ROWS_PER_PAGE = 5;

// Which records the list shows.
struct StationFilter {
  std::int16_t channel = 0;  // only records heard on this channel; 0 for every channel
  bool allStations = false;  // stations as well as access points
};

// What one row shows of its record.
struct StationRow {
  int itemNumber = 0;  // counted from 1 over the listed records
  char mac[32] = {};
  char ssid[64] = {};
  std::int16_t channel = 0;
  std::int16_t rssi = 0;
  std::int16_t kind = 0;
  std::uint8_t privacy = 0;
  std::uint8_t protection = 0;  // a model::Protection value
  std::uint8_t unauthorized = 0;
};

struct StationPage {
  std::array<StationRow, ROWS_PER_PAGE> rows{};
  int rowsDrawn = 0;    // rows 0 to rowsDrawn - 1 hold records
  int listedCount = 0;  // records that pass the filter in the whole table
};

bool PassesFilter(const model::ApRecord& record, const StationFilter& filter);

// The rows of the page whose first item is firstItem (counted from 1), and the number of listed
// records in the whole table.
StationPage ReadStationPage(model::ApTable& table, const StationFilter& filter, int firstItem);

// Pages needed for the listed records: five to a page, and one page when there are none.
int PageCount(int listedCount);

// No page follows when this one is not full or already shows the last listed record.
bool IsLastPage(int firstItem, int rowsDrawn, int listedCount);

}  // namespace screens
