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

sys::Status OptionValues::Into(std::string& into, const char* missing) {
  std::optional<std::string> value = Value();
  if (!value) return sys::Failure(missing);
  into = std::move(*value);
  return {};
}

namespace {

// The options every board program has: nothing when `arg` is none of them.
std::optional<sys::Status> CommonOption(std::string_view arg, OptionValues& values, CommonBoardOptions& common) {
  if (arg == "--unpaced") {
    common.unpaced = true;
    return sys::Status();
  }
  if (arg == "--fast") {
    common.fast = true;
    return sys::Status();
  }
  if (arg == "--link") return values.Into(common.linkPath, "--link needs a path");
  if (arg == "--host-log") return values.Into(common.hostLogPath, "--host-log needs a file");
  return std::nullopt;
}

}  // namespace

sys::Result<ProgramAction> ReadBoardCommandLine(const std::vector<std::string_view>& args, CommonBoardOptions& common,
                                                const OwnOptions& own) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    OptionValues values(args, i);
    if (arg == "--help" || arg == "-h") return ProgramAction::Help;
    if (arg == "--version") return ProgramAction::Version;
    std::optional<sys::Status> taken = CommonOption(arg, values, common);
    if (!taken) taken = own(arg, values);
    if (!taken) return sys::Failure("unknown option '" + std::string(arg) + "'");
    if (!*taken) return sys::Failure(taken->Reason());
  }
  return ProgramAction::Run;
}

}  // namespace boardkit
