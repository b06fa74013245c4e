// The scene the board plays when no scenario file is given: an office floor (scenarios/office.json,
// built into the program).
#pragma once

#include <string_view>

#include "boardsim/scene/scenario.h"

namespace boardsim {

std::string_view DefaultScenarioJson();
Scenario DefaultScenario();

}  // namespace boardsim
