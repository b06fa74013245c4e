// kq3-radio: a receiver board made of the radio a Linux user has. It opens its radio (a monitor
// interface, or a capture file or stream), and only then a pseudo-terminal, prints the device's
// path as the first line on stdout, and speaks the board's protocol on it until told to stop.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "boardkit/line/board_program.h"
#include "kq3_version.h"
#include "radio/board/extra_sources.h"
#include "radio/board/radio_board.h"
#include "radio/capture/capture_file_source.h"
#include "radio/capture/live_capture_source.h"
#include "radio/radio_identity.h"
#include "radio/radio_options.h"
#include "radio/tuning/nl80211_tuner.h"

namespace {

constexpr int EXIT_BAD_INPUT = 2;
constexpr const char* PROGRAM = "kq3-radio";

void Say(const std::string& line) { std::cerr << PROGRAM << ": " << line << std::endl; }

int Fail(const std::string& line) {
  Say(line);
  return EXIT_BAD_INPUT;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace radio;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const RadioCommandLine cl = ParseRadioCommandLine(args);
  if (cl.action == RadioAction::Help) {
    std::cout << RadioUsageText();
    return 0;
  }
  if (cl.action == RadioAction::Version) {
    std::cout << PROGRAM << " " << kq3::PROJECT_VERSION << "\n";
    return 0;
  }
  if (cl.action == RadioAction::Fail) return Fail(cl.error + " (try --help)");
  const RadioOptions& o = cl.options;
  boardkit::PrepareBoardProcess();

  const bool live = !o.interface.empty();
  const RadioIdentity identity = live ? InterfaceIdentity(o.interface) : CaptureIdentity(o.pcapPath);
  std::unique_ptr<Nl80211Tuner> tuner = live ? std::make_unique<Nl80211Tuner>(o.interface) : nullptr;
  RadioBoard board({identity.firmwareVersion, identity.serialNumber, o.unpaced}, tuner.get(),
                   [](const std::string& why) { Say("warning: " + why + "; capturing on the channel it is on"); });

  // The radio is opened before the line, so that a radio that cannot be had leaves nothing behind.
  std::string error;
  std::unique_ptr<boardkit::BoardSource> source;
  if (live) {
    source = LiveCaptureSource::Open(o.interface, board, Say, error);
  } else {
    source = CaptureFileSource::Open(o.pcapPath, o.fast, board, Say, error);
  }
  if (!source) return Fail(error);
  const std::unique_ptr<ExtraSources> extra = ExtraSources::Open(o, board, Say, error);
  if (!extra) return Fail(error);
  std::vector<boardkit::BoardSource*> sources = extra->Sources();
  sources.insert(sources.begin(), source.get());

  const int rc = boardkit::RunBoardOnLine(PROGRAM, {o.linkPath, o.hostLogPath, o.unpaced, 1.0}, board, sources);
  const RadioCounts& c = board.Counts();
  Say(std::to_string(c.heard) + " frames heard, " + std::to_string(c.sent) + " sent; not sent: " +
      std::to_string(c.notListening) + " in modes without captures, " + std::to_string(c.otherChannel) +
      " on another channel, " + std::to_string(c.outOfBand) + " above 2.4 GHz, " + std::to_string(c.lineFull) +
      " with the line full");
  for (const std::string& line : extra->Summary()) Say(line);
  return rc;
}
