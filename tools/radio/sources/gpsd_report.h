// Reads gpsd's JSON reports, one line each, through libgps's own parser, and turns
// a position report (class TPV) with a fix into the board's GPS record.
//
// Only a 2D or 3D fix with a time and a finite position in range makes a record, its status code
// 2D fix or 3D fix. Every other line (a report of another class, a TPV without a fix, a line
// libgps cannot parse) gives nothing; a TPV that says there is no fix is counted
// (NoFixReports), so that the source can tell the analyzer its last fix is no longer current.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "boardkit/messages/gps_record_message.h"

struct gps_data_t;

namespace radio {

// The ID tag in the records kq3-radio sends.
inline constexpr const char* GPSD_ID_TAG = "GPSD";

class GpsdReportReader {
 public:
  GpsdReportReader();
  ~GpsdReportReader();
  GpsdReportReader(const GpsdReportReader&) = delete;
  GpsdReportReader& operator=(const GpsdReportReader&) = delete;

  // One line from gpsd, without its '\n'.
  std::optional<boardkit::GpsFix> Read(std::string_view line);

  std::uint64_t Fixes() const { return fixes_; }
  std::uint64_t Unparsed() const { return unparsed_; }  // lines libgps refused
  std::uint64_t NoFixReports() const { return noFixReports_; }  // TPVs of mode 0 or 1

 private:
  // libgps keeps what it has read (the sky view's satellite counts among it) from line to line.
  std::unique_ptr<gps_data_t> data_;
  std::uint64_t fixes_ = 0;
  std::uint64_t unparsed_ = 0;
  std::uint64_t noFixReports_ = 0;
};

}  // namespace radio
