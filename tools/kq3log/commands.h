// The kq3log commands. Each reads the log through WalkLog, writes its result, reports damage on
// `diagnostics` and returns the program's exit code: 0 when anything could be read (a damaged
// log yields what lies before the damage), EXIT_NOTHING_READ when nothing could, and the same when
// the output cannot be written.
#pragma once

#include <cstdio>

#include "kq3log/command_line.h"
#include "kq3log/log_walk.h"

namespace kq3log {

int RunDump(const CommandLine& line, std::FILE* out, const WalkSettings& settings);
int RunPcap(const CommandLine& line, const WalkSettings& settings);
int RunWigle(const CommandLine& line, const WalkSettings& settings);
int RunKml(const CommandLine& line, const WalkSettings& settings);
int RunSpectrum(const CommandLine& line, const WalkSettings& settings);

// Dispatches by line.command; dump writes to `out`.
int RunCommand(const CommandLine& line, std::FILE* out, const WalkSettings& settings);

}  // namespace kq3log
