// kq3-companion's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/endpoint.h"

namespace companion {

inline constexpr int DEFAULT_IDLE_TIMEOUT_SECONDS = 10;
inline constexpr int MAX_IDLE_TIMEOUT_SECONDS = 86400;

struct CompanionOptions {
  // --listen HOST:PORT: where the service listens; port 0 lets the system choose one.
  net::Endpoint listen;
  bool json = false;  // --json: JSON lines instead of plain ones
  // --idle-timeout SECONDS: a connection that sends nothing for this long is closed, so idle
  // clients cannot keep the service full.
  int idleTimeoutSeconds = DEFAULT_IDLE_TIMEOUT_SECONDS;
};

enum class CompanionAction { Run, Help, Version, Fail };

struct CompanionCommandLine {
  CompanionAction action = CompanionAction::Run;
  CompanionOptions options;
  std::string error;  // one line for stderr when action is Fail, ending in "(try --help)"
};

CompanionCommandLine ParseCompanionCommandLine(const std::vector<std::string_view>& args);

// HOST:PORT as --companion takes it, except that the port may also be 0.
std::optional<net::Endpoint> ParseListenAddress(std::string_view text);

std::string CompanionUsageText();

}  // namespace companion
