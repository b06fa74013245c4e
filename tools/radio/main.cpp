// kq3-radio: a receiver board made of the radio a Linux user has. It opens its radio (a monitor
// interface, or a capture file or stream), and only then a pseudo-terminal, prints the device's
// path as the first line on stdout, and speaks the board's protocol on it until told to stop.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "boardkit/line/board_program.h"
#include "boardkit/line/board_runner.h"
#include "kq3_version.h"
#include "radio/board/extra_sources.h"
#include "radio/board/radio_board.h"
#include "radio/capture/capture_file_source.h"
#include "radio/capture/live_capture_source.h"
#include "radio/radio_identity.h"
#include "radio/radio_options.h"
#include "radio/tuning/monitor_interface.h"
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
  // A managed Wi-Fi interface is listened to through a monitor interface made on its radio.
  std::unique_ptr<MonitorInterface> monitor;
  std::string captured = o.interface;
  if (live && IsManagedWirelessInterface(o.interface)) {
    sys::Result<std::unique_ptr<MonitorInterface>> made = MonitorInterface::Make(o.interface);
    if (!made) return Fail(made.Reason());
    monitor = std::move(*made);
    captured = monitor->Name();
    Say("capturing " + captured + ", a monitor interface on " + o.interface + "'s radio (removed at the end)");
  }
  const bool frames = live || !o.pcapPath.empty();
  const RadioIdentity identity = live     ? InterfaceIdentity(o.interface)
                                 : frames ? CaptureIdentity(o.pcapPath)
                                          : NoRadioIdentity();
  std::unique_ptr<Nl80211Tuner> tuner = live ? std::make_unique<Nl80211Tuner>(captured) : nullptr;
  RadioBoard board({identity.firmwareVersion, identity.serialNumber, !o.paced}, tuner.get(),
                   [](const std::string& line) { Say("warning: " + line); });

  // The radio is opened before the line, so that a radio that cannot be had leaves nothing behind.
  std::unique_ptr<boardkit::BoardSource> source;
  if (live) {
    auto opened = LiveCaptureSource::Open(captured, board, Say);
    if (!opened) return Fail(opened.Reason());
    source = *std::move(opened);
  } else if (frames) {
    auto opened = CaptureFileSource::Open(o.pcapPath, o.fast, board, Say);
    if (!opened) return Fail(opened.Reason());
    source = *std::move(opened);
  }
  auto extraOpened = ExtraSources::Open(o, board, Say);
  if (!extraOpened) return Fail(extraOpened.Reason());
  const std::unique_ptr<ExtraSources> extra = *std::move(extraOpened);
  std::vector<boardkit::BoardSource*> sources = extra->Sources();
  if (source) sources.insert(sources.begin(), source.get());

  int rc = 0;
  for (;;) {
    rc = boardkit::RunBoardOnLine(PROGRAM, {o.linkPath, o.hostLogPath, !o.paced, 1.0}, board, sources);
    if (rc != boardkit::LINE_RELEASED) break;
    // The radio went away and took the line with it; the capture alone looks for it meanwhile.
    while (!board.WantsLine() && !boardkit::StopRequested()) {
      const int waitMs = source->WaitMs(boardkit::RunClockSeconds());
      std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(waitMs, 1, 500)));
      source->ReadReady(boardkit::RunClockSeconds());
    }
    if (boardkit::StopRequested()) {
      rc = 0;
      break;
    }
  }
  const RadioCounts& c = board.Counts();
  Say(std::to_string(c.heard) + " frames heard, " + std::to_string(c.sent) + " sent; not sent: " +
      std::to_string(c.notListening) + " in modes without captures, " + std::to_string(c.otherChannel) +
      " on another channel, " + std::to_string(c.outOfBand) + " above 2.4 GHz, " + std::to_string(c.lineFull) +
      " with the line full");
  for (const std::string& line : extra->Summary()) Say(line);
  return rc;
}
