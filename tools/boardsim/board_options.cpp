#include "boardsim/board_options.h"

#include <charconv>

namespace boardsim {

// The numbers are typed in by hand: the default seed repeats BoardOptions, and 1 to 1000 repeats
// MIN_SPEED and MAX_SPEED, as does the --speed error below. Change them together.
std::string BoardUsageText() {
  return "Usage: kq3-boardsim [options]\n"
         "A virtual receiver board on a pseudo-terminal; prints the device's path as its first line.\n"
         "  --link PATH       also make PATH a symbolic link to the device\n"
         "  --scenario FILE   the radio scene (JSON); without it, the built-in office floor\n"
         "  --seed N          seed of the scene's random source (default 1)\n"
         "  --unpaced         do not hold the output to 38400 baud\n"
         "  --speed N         run the board's clock N times as fast (1 to 1000): N times the\n"
         "                    traffic on a line N times as fast (with --unpaced, unpaced)\n"
         "  --host-log FILE   record every host message as a JSON line\n"
         "  --pcap FILE       replay an 802.11 capture (radiotap or plain) as the board's captures\n"
         "  --replay LOG      play back a session from the analyzer's capture log (LOG.KQ3)\n"
         "  --fast            replay without the recorded pauses\n"
         "  --loop            replay again and again\n"
         "  --check           read the scenario, capture or log, report problems, and exit\n"
         "  --help            this text\n"
         "  --version         the program's version\n";
}

BoardCommandLine ParseBoardCommandLine(const std::vector<std::string_view>& args) {
  BoardCommandLine result;
  BoardOptions& o = result.options;
  auto fail = [&result](std::string message) {
    result.action = BoardAction::Fail;
    result.error = std::move(message) + " (try --help)";
    return result;
  };
  auto own = [&o](std::string_view arg, boardkit::OptionValues& values) -> std::optional<sys::Status> {
    if (arg == "--loop") {
      o.loop = true;
    } else if (arg == "--check") {
      o.checkOnly = true;
    } else if (arg == "--scenario") {
      return values.Into(o.scenarioPath, "--scenario needs a file");
    } else if (arg == "--pcap") {
      return values.Into(o.pcapPath, "--pcap needs a file");
    } else if (arg == "--replay") {
      return values.Into(o.replayPath, "--replay needs a capture log");
    } else if (arg == "--seed") {
      const std::optional<std::string> text = values.Value();
      if (!text) return sys::Failure("--seed needs a number");
      const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), o.seed);
      if (ec != std::errc() || end != text->data() + text->size()) return sys::Failure("--seed needs a whole number, not '" + *text + "'");
    } else if (arg == "--speed") {
      const std::optional<std::string> text = values.Value();
      if (!text) return sys::Failure("--speed needs a number");
      const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), o.speed);
      if (ec != std::errc() || end != text->data() + text->size() || !(o.speed >= MIN_SPEED && o.speed <= MAX_SPEED)) {
        return sys::Failure("--speed needs a number from 1 to 1000, not '" + *text + "'");
      }
    } else {
      return std::nullopt;
    }
    return sys::Status();
  };
  const sys::Result<boardkit::ProgramAction> read = boardkit::ReadBoardCommandLine(args, o, own);
  if (!read) return fail(read.Reason());
  result.action = *read;
  if (result.action != boardkit::ProgramAction::Run) return result;  // help or version
  if (!o.replayPath.empty() && (!o.pcapPath.empty() || !o.scenarioPath.empty())) {
    return fail("--replay plays back a whole recorded session: it goes with neither --pcap nor --scenario");
  }
  if ((o.fast || o.loop) && o.pcapPath.empty() && o.replayPath.empty()) return fail("--fast and --loop go with --pcap or --replay");
  return result;
}

}  // namespace boardsim
