/*
 * Turns kq3-radio's arguments into a RadioCommandLine, or into a one-line error. It works in two
 * stages: boardkit::ReadBoardCommandLine is given the arguments, the options to fill and a handler
 * for the radio's own options, and only when it has succeeded are the options checked against each
 * other. Because these checks wait for the complete set, the order in which options are typed does
 * not matter to them. The usage text is a plain literal, so a change to the handler has to be
 * carried over to it by hand.
 */
#include "radio/radio_options.h"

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
  // Returns a copy of the result with whatever options were read so far, so a caller has to look
  // at action before using them.
  auto fail = [&result](std::string message) {
    result.action = RadioAction::Fail;
    result.error = std::move(message);
    return result;
  };
  // Handles one option of the radio's own. The answer has three forms: a plain Status for an
  // option taken, a failure for a bad value, and nullopt for an option that is not in this list. A
  // new option needs its branch above that final nullopt.
  auto own = [&o](std::string_view arg, boardkit::OptionValues& values) -> std::optional<sys::Status> {
    if (arg == "--paced") {
      o.paced = true;
      return sys::Status();
    }
    if (arg == "--interface") return values.Into(o.interface, "--interface needs an interface name");
    if (arg == "--pcap") return values.Into(o.pcapPath, "--pcap needs a file, or - for standard input");
    if (arg == "--gpsd") {
      // The address is optional: a next word that is no option is it.
      const sys::Result<GpsdAddress> address = ParseGpsdAddress(values.OptionalValue());
      if (!address) return sys::Failure("--gpsd: " + address.Reason());
      // Set even for a bare --gpsd, so the optional itself tells whether gpsd was asked for.
      o.gpsd = *address;
      return sys::Status();
    }
    if (arg == "--sweep") return values.Into(o.sweepPath, "--sweep needs a file, or - for standard input");
    if (arg == "--sweep-command") {
      return values.Into(o.sweepCommand, "--sweep-command needs a command, e.g. \"hackrf_sweep -f 2400:2500\"");
    }
    if (arg == "--power-supply-root") return values.Into(o.powerSupplyRoot, "--power-supply-root needs a folder");
    return std::nullopt;
  };
  const sys::Result<boardkit::ProgramAction> read = boardkit::ReadBoardCommandLine(args, o, own);
  if (!read) return fail(read.Reason());
  result.action = *read;
  // Leaves before the checks below, so --help works without naming any source.
  if (result.action != boardkit::ProgramAction::Run) return result;  // help or version
  if (o.paced && o.unpaced) return fail("give --paced or --unpaced, not both");
  const bool otherSource = o.gpsd || !o.sweepPath.empty() || !o.sweepCommand.empty();
  if (!o.interface.empty() && !o.pcapPath.empty()) return fail("give one radio: --interface IFACE or --pcap FILE|-");
  // A board of a GPS receiver or a spectrum sweeper alone has no frames to send.
  if (o.interface.empty() && o.pcapPath.empty() && !otherSource) {
    return fail("give a radio (--interface IFACE or --pcap FILE|-), or --gpsd or a sweep source");
  }
  if (!o.sweepPath.empty() && !o.sweepCommand.empty()) return fail("give one sweep source: --sweep or --sweep-command");
  if (o.sweepPath == "-" && o.pcapPath == "-") return fail("--sweep - and --pcap - cannot both read standard input");
  // An empty pcapPath means an interface or no radio at all: "--fast --interface wlan0" and
  // "--fast --pcap -" both fail here, while "--fast --pcap walk.pcap" passes.
  if (o.fast && (o.pcapPath.empty() || o.pcapPath == "-")) {
    return fail("--fast goes with --pcap FILE: a stream and an interface come at their own pace");
  }
  return result;
}

}  // namespace radio
