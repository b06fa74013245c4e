#include "boardkit/line/board_command_line.h"

namespace boardkit {

std::optional<std::string> OptionValues::Value() {
  if (at_ + 1 >= args_.size() || args_[at_ + 1].empty()) return std::nullopt;
  return std::string(args_[++at_]);
}

std::string OptionValues::OptionalValue() {
  if (at_ + 1 >= args_.size() || args_[at_ + 1].empty() || args_[at_ + 1].front() == '-') return {};
  return std::string(args_[++at_]);
}

sys::Result<ProgramAction> ReadBoardCommandLine(const std::vector<std::string_view>& args, CommonBoardOptions& common,
                                                const OwnOptions& own) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    OptionValues values(args, i);
    if (arg == "--help" || arg == "-h") return ProgramAction::Help;
    if (arg == "--version") return ProgramAction::Version;
    if (arg == "--unpaced") {
      common.unpaced = true;
    } else if (arg == "--fast") {
      common.fast = true;
    } else if (arg == "--link") {
      const std::optional<std::string> path = values.Value();
      if (!path) return sys::Failure("--link needs a path");
      common.linkPath = *path;
    } else if (arg == "--host-log") {
      const std::optional<std::string> path = values.Value();
      if (!path) return sys::Failure("--host-log needs a file");
      common.hostLogPath = *path;
    } else if (const std::optional<sys::Status> taken = own(arg, values); !taken) {
      return sys::Failure("unknown option '" + std::string(arg) + "'");
    } else if (!*taken) {
      return sys::Failure(taken->Reason());
    }
  }
  return ProgramAction::Run;
}

}  // namespace boardkit
