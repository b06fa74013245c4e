#include "radio_options.h"

namespace radio {

std::string RadioUsageText() {
  return "Usage: kq3-radio (--interface IFACE | --pcap FILE|-) [options]\n"
         "       kq3-radio (--gpsd [HOST:PORT] | --sweep FILE|- | --sweep-command \"CMD\") [options]\n"
         "A receiver board made of a Wi-Fi radio, on a pseudo-terminal; prints the device's path as its\n"
         "first line.\n"
         "  --interface IFACE  capture a monitor-mode interface live and tune it to the board's channels\n"
         "                     (needs CAP_NET_RAW and CAP_NET_ADMIN)\n"
         "  --pcap FILE|-      a capture file (802.11 with radiotap, or plain), or a pcap stream on\n"
         "                     standard input: tcpdump -i mon0 -w - | kq3-radio --pcap -\n"
         "  --fast             a capture file without its pauses, as fast as the analyzer takes it\n"
         "  --gpsd [HOST:PORT] GPS fixes from gpsd (default localhost:2947)\n"
         "  --sweep FILE|-     spectrum sweeps (hackrf_sweep or rtl_power lines) from a file or standard input\n"
         "  --sweep-command \"CMD\"  run a sweep program and read its output, e.g.\n"
         "                     --sweep-command \"hackrf_sweep -f 2400:2500 -w 500000\"\n"
         "  --paced            hold the output to the board's 38400 baud: what the original line would\n"
         "                     have carried, the rest dropped and counted (default: every frame goes out)\n"
         "  --unpaced          every frame heard goes out, as fast as the analyzer reads (the default)\n"
         "  --link PATH        also make PATH a symbolic link to the device\n"
         "  --host-log FILE    record every host message as a JSON line\n"
         "  --help             this text\n"
         "  --version          the program's version\n";
}

RadioCommandLine ParseRadioCommandLine(const std::vector<std::string_view>& args) {
  RadioCommandLine result;
  RadioOptions& o = result.options;
  auto fail = [&result](std::string message) {
    result.action = RadioAction::Fail;
    result.error = std::move(message);
    return result;
  };
  bool unpaced = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      into = std::string(args[++i]);
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      result.action = RadioAction::Help;
      return result;
    } else if (arg == "--version") {
      result.action = RadioAction::Version;
      return result;
    } else if (arg == "--unpaced") {
      if (o.paced) return fail("give --paced or --unpaced, not both");
      unpaced = true;
    } else if (arg == "--paced") {
      if (unpaced) return fail("give --paced or --unpaced, not both");
      o.paced = true;
    } else if (arg == "--fast") {
      o.fast = true;
    } else if (arg == "--link") {
      if (!value(o.linkPath)) return fail("--link needs a path");
    } else if (arg == "--host-log") {
      if (!value(o.hostLogPath)) return fail("--host-log needs a file");
    } else if (arg == "--interface") {
      if (!value(o.interface)) return fail("--interface needs an interface name");
    } else if (arg == "--pcap") {
      if (!value(o.pcapPath)) return fail("--pcap needs a file, or - for standard input");
    } else if (arg == "--gpsd") {
      // The address is optional: a next word that is no option is it.
      std::string text;
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1].front() != '-') text = std::string(args[++i]);
      std::string why;
      o.gpsd = ParseGpsdAddress(text, why);
      if (!o.gpsd) return fail("--gpsd: " + why);
    } else if (arg == "--sweep") {
      if (!value(o.sweepPath)) return fail("--sweep needs a file, or - for standard input");
    } else if (arg == "--sweep-command") {
      if (!value(o.sweepCommand)) return fail("--sweep-command needs a command, e.g. \"hackrf_sweep -f 2400:2500\"");
    } else if (arg == "--power-supply-root") {
      if (!value(o.powerSupplyRoot)) return fail("--power-supply-root needs a folder");
    } else {
      return fail("unknown option '" + std::string(arg) + "'");
    }
  }
  const bool otherSource = o.gpsd || !o.sweepPath.empty() || !o.sweepCommand.empty();
  if (!o.interface.empty() && !o.pcapPath.empty()) return fail("give one radio: --interface IFACE or --pcap FILE|-");
  // A board of a GPS receiver or a spectrum sweeper alone has no frames to send.
  if (o.interface.empty() && o.pcapPath.empty() && !otherSource) {
    return fail("give a radio (--interface IFACE or --pcap FILE|-), or --gpsd or a sweep source");
  }
  if (!o.sweepPath.empty() && !o.sweepCommand.empty()) return fail("give one sweep source: --sweep or --sweep-command");
  if (o.sweepPath == "-" && o.pcapPath == "-") return fail("--sweep - and --pcap - cannot both read standard input");
  if (o.fast && (o.pcapPath.empty() || o.pcapPath == "-")) {
    return fail("--fast goes with --pcap FILE: a stream and an interface come at their own pace");
  }
  return result;
}

}  // namespace radio
