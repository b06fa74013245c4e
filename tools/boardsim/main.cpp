// kq3-boardsim: the virtual receiver board. It opens a pseudo-terminal, prints its device path as
// the first line on stdout, and then behaves on that line as the board would.
#include <cstdio>
#include <ctime>
#include <iostream>

#include "boardkit/line/board_program.h"
#include "boardsim/board_options.h"
#include "boardsim/engine/board_engine.h"
#include "boardsim/engine/log_replay_board.h"
#include "boardsim/replay/log_replay.h"
#include "boardsim/replay/pcap_replay.h"
#include "boardsim/scene/default_scenario.h"
#include "boardsim/scene/scenario_loader.h"
#include "kq3_version.h"

namespace {

constexpr int EXIT_BAD_INPUT = 2;
constexpr const char* PROGRAM = "kq3-boardsim";

int Fail(const std::string& line) {
  std::cerr << PROGRAM << ": " << line << "\n";
  return EXIT_BAD_INPUT;
}

// Puts the board on a pseudo-terminal and runs it there until a stop signal.
int RunOnLine(const boardsim::BoardOptions& o, boardkit::BoardBehaviour& board) {
  boardkit::PrepareBoardProcess();
  return boardkit::RunBoardOnLine(PROGRAM, {o.linkPath, o.hostLogPath, o.unpaced, o.speed}, board);
}

// --replay: a session from the analyzer's capture log.
int ReplayLog(const boardsim::BoardOptions& o) {
  using namespace boardsim;
  sys::Result<std::unique_ptr<LogReplay>> opened = LogReplay::Open(o.replayPath);
  if (!opened) return Fail(opened.Reason());
  std::unique_ptr<LogReplay> log = std::move(*opened);
  if (o.checkOnly) {
    boardkit::SimMillis last = 0;
    while (std::optional<TimedMessage> m = log->Next()) last = m->at;
    std::cout << o.replayPath << ": " << log->MessagesGiven() << " board messages over " << boardkit::ToSeconds(last)
              << " s to replay\n";
    if (log->EndedEarly()) std::cerr << PROGRAM << ": " << log->EndText() << "\n";
    return 0;
  }
  const Scenario identity;  // the virtual board's own firmware version and serial number
  LogReplaySettings settings{identity.firmwareVersion, identity.serialNumber, o.fast, o.loop};
  LogReplayBoard board(std::move(log), settings, [](const std::string& line) { std::cerr << PROGRAM << ": " << line << std::endl; });
  return RunOnLine(o, board);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace boardsim;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const BoardCommandLine cl = ParseBoardCommandLine(args);
  if (cl.action == BoardAction::Help) {
    std::cout << BoardUsageText();
    return 0;
  }
  if (cl.action == BoardAction::Version) {
    std::cout << PROGRAM << " " << kq3::PROJECT_VERSION << "\n";
    return 0;
  }
  if (cl.action == BoardAction::Fail) return Fail(cl.error);
  const BoardOptions& o = cl.options;
  if (!o.replayPath.empty()) return ReplayLog(o);

  Scenario scenario;
  if (!o.scenarioPath.empty()) {
    ScenarioLoad load = LoadScenarioFile(o.scenarioPath);
    if (!load) return Fail(load.Reason());
    scenario = std::move(*load);
  } else if (o.pcapPath.empty()) {
    scenario = DefaultScenario();
  } else {
    // A replay alone: no scene besides the noise floor, and a clean line, so that every frame
    // of the capture arrives as it was.
    scenario.name = "replay";
    scenario.lineNoise = {0.0, 0.0};
  }

  ReplaySettings replay;
  if (!o.pcapPath.empty()) {
    PcapLoad load = LoadPcapReplay(o.pcapPath, o.seed);
    if (!load) return Fail(load.Reason());
    if (!load->warning.empty()) std::cerr << PROGRAM << ": " << load->warning << "\n";
    replay.frames = std::move(load->frames);
    replay.fast = o.fast;
    replay.loop = o.loop;
  }
  if (o.checkOnly) {
    std::cout << (o.scenarioPath.empty() ? "built-in scenario" : o.scenarioPath) << ": " << scenario.accessPoints.size()
              << " access points, " << scenario.stations.size() << " stations, " << scenario.interferers.size()
              << " interferers";
    if (!o.pcapPath.empty()) std::cout << "; " << o.pcapPath << ": " << replay.frames.size() << " frames to replay";
    std::cout << "\n";
    return 0;
  }

  EngineSettings settings;
  settings.seed = o.seed;
  settings.unixStartSeconds = static_cast<std::int64_t>(std::time(nullptr));
  BoardEngine engine(scenario, settings, std::move(replay));
  return RunOnLine(o, engine);
}
