// kq3-boardsim: the virtual receiver board. It opens a pseudo-terminal, prints its device path as
// the first line on stdout, and then behaves on that line as the board would.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "board_options.h"
#include "engine/board_engine.h"
#include "engine/log_replay_board.h"
#include "line/board_runner.h"
#include "replay/log_replay.h"
#include "replay/pcap_replay.h"
#include "scene/default_scenario.h"
#include "scene/scenario_loader.h"

namespace {

constexpr int EXIT_BAD_INPUT = 2;
constexpr const char* PROGRAM = "kq3-boardsim";

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

int Fail(const std::string& line) {
  std::cerr << PROGRAM << ": " << line << "\n";
  return EXIT_BAD_INPUT;
}

void InstallSignals() {
  struct sigaction sa{};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sigaction(signal, &sa, nullptr);
    sigaddset(&stops, signal);
  }
  // A child inherits its parent's blocked signals; an analyzer that blocks them in its threads
  // would otherwise leave a board that no stop request reaches.
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

// A board started by the analyzer must not outlive it.
void StopWithParent() {
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) g_stop = 1;  // the parent died before the request took effect
}

// Puts the board on a pseudo-terminal and runs it there until a stop signal.
int RunOnLine(const boardsim::BoardOptions& o, boardsim::BoardBehaviour& board) {
  using namespace boardsim;
  InstallSignals();
  StopWithParent();

  std::string error;
  std::optional<PseudoTerminal> line = PseudoTerminal::Open(error);
  if (!line) return Fail(error);
  HostLog log;
  if (!log.Open(o.hostLogPath, error)) return Fail(error);
  if (!o.linkPath.empty() && !CreateDeviceLink(o.linkPath, line->DevicePath(), error)) return Fail(error);

  std::cout << line->DevicePath() << std::endl;

  PacedOutput output(o.unpaced ? 0.0 : LINE_BYTES_PER_SECOND * o.speed);
  BoardRunner runner(*line, board, output, log, o.speed);
  const int rc = runner.Run(g_stop);

  if (!o.linkPath.empty()) RemoveDeviceLink(o.linkPath, line->DevicePath());
  if (rc != 0) std::cerr << PROGRAM << ": the line failed\n";
  return rc;
}

// --replay: a session from the analyzer's capture log.
int ReplayLog(const boardsim::BoardOptions& o) {
  using namespace boardsim;
  std::string error;
  std::unique_ptr<LogReplay> log = LogReplay::Open(o.replayPath, error);
  if (!log) return Fail(error);
  if (o.checkOnly) {
    SimMillis last = 0;
    while (std::optional<TimedMessage> m = log->Next()) last = m->at;
    std::cout << o.replayPath << ": " << log->MessagesGiven() << " board messages over " << ToSeconds(last)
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
  if (cl.action == BoardAction::Fail) return Fail(cl.error);
  const BoardOptions& o = cl.options;
  if (!o.replayPath.empty()) return ReplayLog(o);

  Scenario scenario;
  if (!o.scenarioPath.empty()) {
    ScenarioLoad load = LoadScenarioFile(o.scenarioPath);
    if (!load.scenario) return Fail(load.error);
    scenario = std::move(*load.scenario);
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
    if (!load.replay) return Fail(load.error);
    if (!load.replay->warning.empty()) std::cerr << PROGRAM << ": " << load.replay->warning << "\n";
    replay.frames = std::move(load.replay->frames);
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
