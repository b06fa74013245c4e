// The sources beside the Wi-Fi radio, as run-loop sources that feed the radio board: fixes from
// gpsd (--gpsd), spectrum sweeps from a file, a stream or a program (--sweep, --sweep-command),
// and the machine's battery (always).
//
// GPS records go out as they come; the battery is read from the end of the host's handshake on,
// since its one warning must not go out before the host listens. Sweeps go out only in the
// spectrum modes, as the board sends them: the band sweep in the band spectrum mode at most four
// times a second, the tuned channel's sweep in the channel spectrum mode at most five times a
// second, each time the newest sweep that covers it, and a sweep only once (again after the mode
// or channel changed): nothing is made up and the line is not flooded by a fast sweeper.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boardkit/behaviour/board_timing.h"
#include "boardkit/line/board_source.h"
#include "platform/sys/result.h"
#include "radio/board/radio_board.h"
#include "radio/radio_options.h"
#include "radio/sources/battery_monitor.h"
#include "radio/sources/gpsd_source.h"
#include "radio/sources/sweep_source.h"

namespace radio {

class ExtraSources {
 public:
  // Starts what the options ask for. A failure (one line) when a sweep file or program cannot be
  // had; gpsd that is not there yet is no error (it is tried again and again).
  static sys::Result<std::unique_ptr<ExtraSources>> Open(const RadioOptions& options, RadioBoard& board,
                                                         std::function<void(const std::string&)> say);
  ~ExtraSources();

  // For the run loop, beside the capture.
  std::vector<boardkit::BoardSource*> Sources() const;
  // Lines for the end of a run: what the sweep source read and skipped.
  std::vector<std::string> Summary() const;

 private:
  ExtraSources() = default;
  std::vector<std::unique_ptr<boardkit::BoardSource>> sources_;
  SweepSource* sweep_ = nullptr;
};

}  // namespace radio
