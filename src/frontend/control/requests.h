// Turns one request object of the automation protocol into calls on the analyzer and one answer.
#pragma once

#include "frontend/control/automation_target.h"

#include <nlohmann/json.hpp>

namespace control {

nlohmann::json HandleRequest(AutomationTarget& target, const nlohmann::json& request);

}  // namespace control
