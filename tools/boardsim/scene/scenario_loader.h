// Reads a scenario from JSON text, checking every field.
//
// A scenario that cannot be used yields one line that names the file, the place in it and the
// field, for example: office.json: accessPoints[2]: "channel": must be a whole number from 1 to 14.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "boardsim/scene/scenario.h"

namespace boardsim {

struct ScenarioLoad {
  std::optional<Scenario> scenario;
  std::string error;  // one line when scenario is empty
};

// `sourceName` is what the error line calls the text (the file name).
ScenarioLoad ParseScenario(std::string_view jsonText, const std::string& sourceName);

ScenarioLoad LoadScenarioFile(const std::string& path);

}  // namespace boardsim
