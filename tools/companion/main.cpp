// kq3-companion: the companion display's side of the analyzer's companion link. It offers the
// "IRServer" service, says on stderr where it listens, and prints each record it receives as one
// line on stdout until SIGINT or SIGTERM.
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "companion/companion_options.h"
#include "companion/forward_report.h"
#include "companion/record_server.h"
#include "companion/report_lines.h"
#include "irlink/companion_protocol.h"
#include "kq3_version.h"

namespace {

constexpr int EXIT_SERVING_FAILED = 1;
constexpr int EXIT_BAD_INPUT = 2;
constexpr const char* PROGRAM = "kq3-companion";

void Tell(const std::string& line) { std::fprintf(stderr, "%s: %s\n", PROGRAM, line.c_str()); }

// The stop signals arrive on a descriptor that the server waits on beside its sockets.
int StopSignalDescriptor() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  return signalfd(-1, &stopSignals, SFD_CLOEXEC);
}

// False when nobody reads our output any more.
bool PrintLine(const std::string& line) {
  return std::fprintf(stdout, "%s\n", line.c_str()) >= 0 && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace companion;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const CompanionCommandLine cl = ParseCompanionCommandLine(args);
  if (cl.action == CompanionAction::Help) {
    std::fputs(CompanionUsageText().c_str(), stdout);
    return 0;
  }
  if (cl.action == CompanionAction::Version) {
    std::printf("%s %s\n", PROGRAM, kq3::PROJECT_VERSION);
    return 0;
  }
  if (cl.action == CompanionAction::Fail) {
    Tell(cl.error);
    return EXIT_BAD_INPUT;
  }
  std::signal(SIGPIPE, SIG_IGN);
  const int stopFd = StopSignalDescriptor();
  if (stopFd < 0) {
    Tell("cannot wait for signals");
    return EXIT_SERVING_FAILED;
  }

  RecordServer server(std::chrono::seconds(cl.options.idleTimeoutSeconds));
  if (const sys::Status listening = server.Listen(cl.options.listen); !listening) {
    Tell(listening.Reason());
    return EXIT_BAD_INPUT;
  }
  Tell(std::string(irlink::SERVICE_NAME) + " listening on " + server.Address().ToString());

  bool outputGone = false;
  RecordHandlers handlers;
  handlers.onRecord = [&](const LinkRecord& record, const std::string& peer) {
    const RecordReading reading = ReadForwardRecord(record);
    if (!reading.report) {
      Tell("from " + peer + ": " + reading.problem);
      return true;
    }
    outputGone = !PrintLine(cl.options.json ? JsonLine(*reading.report) : PlainLine(*reading.report));
    return !outputGone;
  };
  handlers.onProblem = Tell;
  if (const sys::Status served = server.Serve(stopFd, handlers); !served) {
    Tell(served.Reason());
    return EXIT_SERVING_FAILED;
  }
  close(stopFd);
  return outputGone ? EXIT_SERVING_FAILED : 0;
}
