// The analyzer's command line: what a person or a test asks of one run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/result.h"

namespace app {

struct LocalStart {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct Options {
  std::string port;                     // --port: the board's serial device; empty means discovery
  bool demo = false;                    // --demo: run the built-in virtual board
  std::string demoScenario;             // --demo SCENARIO: its scenario file, empty for the built-in scene
  bool radio = false;                   // --radio "ARGS": run kq3-radio, the board made of a real radio
  std::vector<std::string> radioArgs;   // its arguments, split into words
  std::string root;                     // --root: the device's root folder; empty means the default
  bool headless = false;                // --headless
  std::string controlPath;              // --control: the automation socket; empty means none
  int scale = 2;                        // --scale
  std::optional<LocalStart> clock;      // --clock
  std::string companion;                // --companion HOST:PORT; empty means the default
  std::string audio;                    // --audio sdl|none|wav:FILE; without it sdl, or none headless
};

enum class Action { Run, Help, Version, Fail };

struct ParseResult {
  Action action = Action::Run;
  Options options;
  std::string error;  // one line for stderr when action is Fail
};

// Reads argv[1..]. Checks the form of every value; paths are checked later by CheckPaths, since
// that needs the file system.
ParseResult ParseCommandLine(const std::vector<std::string_view>& args);

// The paths the run depends on must be usable before anything starts: the root folder can be
// created, the control socket's folder exists, the wav file's folder exists, the scenario is found
// (a name becomes the path of its file, scenario_lookup.h). A failure is one line naming the
// option and the path.
sys::Status CheckPaths(Options& options);

// The default root folder: $XDG_DATA_HOME/kq3, or ~/.local/share/kq3; empty when neither variable
// is set, since a folder made wherever the program happened to start would scatter logs about. A
// relative XDG_DATA_HOME is ignored, as the base-directory rules ask, for the same reason.
std::string DefaultRoot();

std::string UsageText();

// One line for --version: the program, the project's version and the device it stands for.
std::string VersionText();

// Splits a command's arguments into words as a shell would, without any shell: blanks part words,
// 'single' quotes keep everything, "double" quotes and a backslash keep the next character. A
// failure on an unterminated quote or a trailing backslash.
sys::Result<std::vector<std::string>> SplitWords(std::string_view text);

}  // namespace app
