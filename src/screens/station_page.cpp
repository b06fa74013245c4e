/*
 * Selects the records that pass the filter, copies one page of them out of the shared table, and
 * does the paging arithmetic on the resulting counts.
 */
#include "screens/station_page.h"

#include "model/ap_record.h"
#include "model/text_field.h"

namespace screens {

bool PassesFilter(const model::ApRecord& record, const StationFilter& filter) {
  if (filter.channel != 0 && record.channel != filter.channel) return false;
  return filter.allStations || record.kind == model::KIND_ACCESS_POINT;
}

StationPage ReadStationPage(model::ApTable& table, const StationFilter& filter, int firstItem) {
  StationPage page;
  // The guard lives until the return, covering both the walk and the copying of fields.
  model::TableGuard guard(table);
  for (const model::ApRecord* record = guard.NthRecord(1); record != nullptr; record = guard.NextRecord(record)) {
    if (!PassesFilter(*record, filter)) continue;
    ++page.listedCount;
    // Counting goes on after the page is full, so listedCount covers the whole table. With
    // firstItem 6, items 6 to 10 are copied.
    if (page.listedCount < firstItem || page.rowsDrawn == ROWS_PER_PAGE) continue;
    StationRow& row = page.rows[page.rowsDrawn++];
    row.itemNumber = page.listedCount;
    model::CopyText(row.mac, record->mac);
    model::CopyText(row.ssid, record->ssid);
    row.channel = record->channel;
    row.rssi = record->rssi;
    row.kind = record->kind;
    row.privacy = record->privacy;
    row.protection = record->protection;
    row.unauthorized = record->unauthorized;
  }
  return page;
}

// Rounds up: 11 records give 15 / 5 = 3 pages.
int PageCount(int listedCount) { return listedCount <= 0 ? 1 : (listedCount + ROWS_PER_PAGE - 1) / ROWS_PER_PAGE; }

bool IsLastPage(int firstItem, int rowsDrawn, int listedCount) {
  return rowsDrawn < ROWS_PER_PAGE || firstItem - 1 + rowsDrawn >= listedCount;
}

}  // namespace screens
