// One line of a spectrum sweep program's CSV output, the layout hackrf_sweep and rtl_power share:
//
//   date, time, hz_low, hz_high, hz_bin_width, num_samples, dB, dB, ...
//
// The dB values are bins of hz_bin_width from hz_low up. A sweep is every line with the same date
// and time; hackrf_sweep prints a sweep's 5 MHz blocks in the order its tuner visited them, which
// is not the order of their frequencies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace radio {

struct SweepLine {
  std::string stamp;   // date and time as printed: what groups the lines of one sweep
  double lowHz = 0;
  double highHz = 0;
  double binWidthHz = 0;
  // One level per bin, in the program's dB; a bin the program printed as nan or inf is NaN here
  // and counts as not measured.
  std::vector<float> levelsDb;
};

// The line's fields, or nothing when it is not a whole sweep line: fields missing or not numbers,
// frequencies out of order, or fewer (or more) levels than the line's span and bin width call for
// (a line cut short by a killed program or a full disk). A blank line is not a sweep line either;
// IsBlankLine tells it apart from a broken one.
std::optional<SweepLine> ParseSweepLine(std::string_view line);
bool IsBlankLine(std::string_view line);

}  // namespace radio
