#include "boardsim/board_options.h"

#include <charconv>

namespace boardsim {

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
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      into = std::string(args[++i]);
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      result.action = BoardAction::Help;
      return result;
    } else if (arg == "--version") {
      result.action = BoardAction::Version;
      return result;
    } else if (arg == "--unpaced") {
      o.unpaced = true;
    } else if (arg == "--fast") {
      o.fast = true;
    } else if (arg == "--loop") {
      o.loop = true;
    } else if (arg == "--check") {
      o.checkOnly = true;
    } else if (arg == "--link") {
      if (!value(o.linkPath)) return fail("--link needs a path");
    } else if (arg == "--scenario") {
      if (!value(o.scenarioPath)) return fail("--scenario needs a file");
    } else if (arg == "--host-log") {
      if (!value(o.hostLogPath)) return fail("--host-log needs a file");
    } else if (arg == "--pcap") {
      if (!value(o.pcapPath)) return fail("--pcap needs a file");
    } else if (arg == "--replay") {
      if (!value(o.replayPath)) return fail("--replay needs a capture log");
    } else if (arg == "--seed") {
      std::string text;
      if (!value(text)) return fail("--seed needs a number");
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.seed);
      if (ec != std::errc() || end != text.data() + text.size()) return fail("--seed needs a whole number, not '" + text + "'");
    } else if (arg == "--speed") {
      std::string text;
      if (!value(text)) return fail("--speed needs a number");
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.speed);
      if (ec != std::errc() || end != text.data() + text.size() || !(o.speed >= MIN_SPEED && o.speed <= MAX_SPEED)) {
        return fail("--speed needs a number from 1 to 1000, not '" + text + "'");
      }
    } else {
      return fail("unknown option '" + std::string(arg) + "'");
    }
  }
  if (!o.replayPath.empty() && (!o.pcapPath.empty() || !o.scenarioPath.empty())) {
    return fail("--replay plays back a whole recorded session: it goes with neither --pcap nor --scenario");
  }
  if ((o.fast || o.loop) && o.pcapPath.empty() && o.replayPath.empty()) return fail("--fast and --loop go with --pcap or --replay");
  return result;
}

}  // namespace boardsim
