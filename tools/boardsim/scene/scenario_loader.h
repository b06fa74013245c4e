// Reads a scenario from JSON text, checking every field.
//
// A scenario that cannot be used yields one line that names the file, the place in it and the
// field, for example: office.json: accessPoints[2]: "channel": must be a whole number from 1 to 14.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "boardsim/scene/scenario.h"
#include "platform/sys/result.h"

namespace boardsim {

// The scenario, or one line saying what is wrong with it.
using ScenarioLoad = sys::Result<Scenario>;

// `sourceName` is what the error line calls the text (the file name).
ScenarioLoad ParseScenario(std::string_view jsonText, const std::string& sourceName);

ScenarioLoad LoadScenarioFile(const std::string& path);

}  // namespace boardsim
