// Finding the virtual board's scenario that --demo names: a file by its path, or a scenario by its
// name ("drive", "drive.json") among the installed ones and the source tree's.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/sys/result.h"

namespace app {

// Where a scenario named without a path is looked for, in this order: the installed folder beside
// the program (PREFIX/share/kq3/scenarios for PREFIX/bin/kq3), then the source tree's
// tools/boardsim/scenarios, which a program run from its build folder finds.
std::vector<std::filesystem::path> ScenarioFolders();

// A text with a slash, or that names a file that exists, is taken as the scenario's path; any
// other is a name, with or without ".json", looked for in the folders in order. A failure says
// which names there are and in which folders it looked.
sys::Result<std::filesystem::path> FindScenario(std::string_view typed,
                                                const std::vector<std::filesystem::path>& folders);

}  // namespace app
