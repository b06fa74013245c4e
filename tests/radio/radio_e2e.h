// The end-to-end steps the kq3-radio tests share: the real analyzer on kq3-radio's line, taken to
// the station list over all channels, and its state held against tshark's reading.
#pragma once

#include <filesystem>

#include "radio/analyzer_expectation.h"
#include "support/analyzer_process.h"

namespace radiotest {

// Leaves the start-up picture and opens the station list, which sets the scan-all mode; returns
// once kq3-radio's host log shows that the mode arrived, so that every frame sent from then on is
// passed on. Failures are reported with GoogleTest.
void GoToStationList(kq3test::AnalyzerProcess& analyzer, const std::filesystem::path& hostLog);

// Waits until the analyzer has counted all the expected frames, then checks its station list and
// its usage and air-time counters against the expectation.
void ExpectAnalyzerShows(kq3test::AnalyzerProcess& analyzer, const ExpectedAnalyzer& expected);

}  // namespace radiotest
